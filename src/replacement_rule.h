// The replacement rules: which label of a full set gives way to a new one.
//
// Every rule scores the same list: the full set's labels in ascending order
// (`first` rising, `second` falling), then the new label appended last,
// wherever it sorts. Each position i with a neighbour on both sides (1 to
// n - 2 of a list of n) is a candidate and gets a score from L[i - 1], L[i]
// and L[i + 1]; the lowest score wins, the lowest position on a tie (-0 and
// +0 are equal). A NaN or +infinity score is never chosen; when no position
// qualifies (also when the list holds fewer than three labels), the set stays
// as it is and the new label is dropped. The ends of the list are never
// candidates, so neither the set's first label nor the new label gives way.
// Every operation is rounded to single precision (f: first, s: second):
//
//   geometric    (-((s[i-1] - s[i]) / (f[i-1] - f[i]))) - (f[i] - f[i+1]) / (s[i] - s[i+1])
//                the negated slope to the left neighbour minus the inverse
//                slope to the right one; the default, and the benchmark's rule.
//   hypervolume  (f[i+1] - f[i]) * (s[i-1] - s[i])
//                the area that the set's staircase loses without L[i].
//   crowding     (f[i+1] - f[i-1]) / range_first + (s[i-1] - s[i+1]) / range_second
//                where range_first = max - min of `first` over the whole list
//                (the new label included), and range_second likewise; a term
//                whose range is 0 counts as 0. A new label outside the set's
//                ranges therefore changes every score.
//
// The new label is the right neighbour of the set's last label even when it
// sorts before it; the last label's score may then be negative (hypervolume)
// or use a gap of the wrong sign, and it tends to give way.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class ReplacementRule { geometric, hypervolume, crowding };

// Every rule, the default first.
inline constexpr std::array<ReplacementRule, 3> replacement_rules = {
    ReplacementRule::geometric, ReplacementRule::hypervolume, ReplacementRule::crowding};

// "geometric", "hypervolume", "crowding".
std::string_view rule_name(ReplacementRule rule);

// The rule of that name, or nothing.
std::optional<ReplacementRule> rule_from_name(std::string_view name);

// Every rule's name, comma-separated: "geometric, hypervolume, crowding".
std::string rule_names();
