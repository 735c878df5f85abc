# What plot_sweep.gp and plot_rules.gp share: one colour and one marker per
# replacement rule, so that a rule looks the same in every picture, and the
# list of the rules a sweep CSV holds. Loaded by those scripts from their own
# directory; `input` must name the CSV before it is loaded.
#
# Each rule has its own colour (Okabe-Ito, distinguishable also by readers
# with a colour vision deficiency). A score has one marker shape, open over
# the appended list and filled over the sorted list, so that the two forms of
# a score pair up by shape and still differ in colour. Rules this file does
# not know get the spare colours in the order they appear.

known_rules = "geometric hypervolume crowding geometric-sorted hypervolume-sorted crowding-sorted"
known_colours = "#0072B2 #E69F00 #009E73 #D55E00 #CC79A7 #000000"
known_points = "6 4 12 7 5 13"
spare_colours = "#56B4E9 #999999 #F0E442 #882255 #44AA99 #117733"

# Position of word `w` in the list `list`, 0 when it is not there.
word_index(list, w, i) = i > words(list) ? 0 : (word(list, i) eq w ? i : word_index(list, w, i + 1))

# The rules of `input`'s column "rule", in the order they first appear,
# separated by blanks; `rule_count` of them.
rules = ""
undefine STATS_*
stats input using (rule_seen = strcol("rule"), \
                   word_index(rules, rule_seen, 1) == 0 ? (rules = rules . " " . rule_seen) : 0, 0) nooutput
rule_count = words(rules)

# The style of the rule `rule`.
rule_colour(rule) = word_index(known_rules, rule, 1) > 0 ? word(known_colours, word_index(known_rules, rule, 1)) \
  : word(spare_colours, (word_index(rules, rule, 1) - 1) % words(spare_colours) + 1)
rule_point(rule) = word_index(known_rules, rule, 1) > 0 ? int(word(known_points, word_index(known_rules, rule, 1))) : 8
rule_title(rule) = rule . (rule eq "geometric" ? " (default)" : "")

# The value of column `name` in the rows of `rule`, else NaN (a missing point:
# with `set datafile missing NaN` a line goes on across it).
of_rule(rule, name) = strcol("rule") eq rule ? column(name) : NaN
