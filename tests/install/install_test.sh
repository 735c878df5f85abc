#!/usr/bin/env bash
# The install as a caller sees it, in three steps that CTest runs in order
# (tests/install/CMakeLists.txt):
#   install_test.sh install        WORK CMAKE BUILD_DIR SOURCE_DIR LIBDIR
#   install_test.sh cmake-consumer WORK CMAKE GENERATOR SOURCE_DIR INSTANCE COMPILER BUILD_TYPE CXX_FLAGS LINKER_FLAGS
#   install_test.sh pkg-config     WORK SOURCE_DIR LIBDIR VERSION COMPILER CXX_FLAGS LINKER_FLAGS
#   install_test.sh programs       WORK PLOT_SCRIPT...
#   install_test.sh plots          WORK
# WORK/prefix is the install prefix. Exit status 77 (skipped): pkg-config or
# gnuplot is missing.
set -euo pipefail
step=$1 work=$2
prefix=$work/prefix
shift 2

case $step in
install)
  cmake=$1 build=$2 source=$3 libdir=$4
  rm -rf "$prefix"
  "$cmake" --install "$build" --prefix "$prefix" >/dev/null
  # The public headers, all of them, and nothing else under include/.
  diff <(cd "$source/include" && find . -name '*.h' | sort) <(cd "$prefix/include" && find . -type f | sort)
  for name in core exact solver readers quality generator batch; do
    test -f "$prefix/$libdir/libmospp_$name.a" || { echo "libmospp_$name.a is not installed" >&2; exit 1; }
  done
  ;;
cmake-consumer)
  cmake=$1 generator=$2 source=$3 instance=$4 compiler=$5 build_type=$6 cxx_flags=$7 linker_flags=$8
  # A copy outside the source tree, so that nothing but the package is found.
  rm -rf "$work/consumer" "$work/consumer-build"
  cp -R "$source/tests/install/consumer" "$work/consumer"
  "$cmake" -S "$work/consumer" -B "$work/consumer-build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$build_type" \
    -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$linker_flags"
  grep -qx "mospp_DIR:PATH=$prefix/.*" "$work/consumer-build/CMakeCache.txt" ||
    { echo "the consumer did not find the package in $prefix" >&2; exit 1; }
  "$cmake" --build "$work/consumer-build"
  "$work/consumer-build/mospp_consumer" "$instance"
  ;;
pkg-config)
  source=$1 libdir=$2 project_version=$3 compiler=$4 cxx_flags=$5 linker_flags=$6
  if ! command -v pkg-config >/dev/null; then
    echo "pkg-config is not installed (scripts/setup build installs pkgconf)" >&2
    exit 77
  fi
  export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
  version=$(pkg-config --modversion mospp)
  test "$version" = "$project_version" || { echo "mospp.pc says version $version, not $project_version" >&2; exit 1; }
  flags=$(pkg-config --cflags --libs mospp)
  # shellcheck disable=SC2086
  "$compiler" $cxx_flags -std=c++20 -o "$work/pkg_config_main" "$source/tests/install/pkg_config_main.cpp" \
    $flags $linker_flags
  test "$("$work/pkg_config_main")" = "$(printf '2,2\n5,0')"
  ;;
programs)
  for program in mospp_benchmark mospp_generate mospp_solve mospp_sweep mospp_convert; do test -x "$prefix/bin/$program"; done
  for file in "$@" make_plots.sh; do test -r "$prefix/share/mospp/$file"; done
  test -x "$prefix/share/mospp/make_plots.sh"
  printf '2\n1 2 1 1\n' | PATH="$prefix/bin:$PATH" mospp_solve - --record comments | grep -qx '1,1,1 2'
  ;;
plots)
  if ! command -v gnuplot >/dev/null; then
    echo "gnuplot is not installed (scripts/setup plots installs gnuplot-nox)" >&2
    exit 77
  fi
  # The installed make_plots.sh with the installed programs and the plot
  # scripts beside it, on the whole query and on another.
  rm -rf "$work/plots"
  mkdir -p "$work/plots"
  printf '5 small\n1 2 1 4\n1 3 3 1\n2 3 1 1\n2 4 2 1\n3 4 1 1\n3 5 4 1\n4 5 1 3\n' >"$work/plots/small.dat"
  "$prefix/share/mospp/make_plots.sh" "$prefix/bin" "$work/plots/small.dat" "$work/plots/all" 2 5:1 2
  "$prefix/share/mospp/make_plots.sh" --from 2 --to 4 "$prefix/bin" "$work/plots/small.dat" "$work/plots/query" 2 3:1 1
  for picture in all/sweep.png all/front.png all/rules.png query/sweep.png query/front.png query/rules.png; do
    test -s "$work/plots/$picture" || { echo "no $picture" >&2; exit 1; }
  done
  ;;
*)
  echo "install_test.sh: unknown step '$step'" >&2
  exit 2
  ;;
esac
