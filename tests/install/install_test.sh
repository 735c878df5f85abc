#!/usr/bin/env bash
# The install as a caller sees it, in three steps that CTest runs in order
# (tests/install/CMakeLists.txt):
#   install_test.sh install        WORK CMAKE BUILD_DIR SOURCE_DIR LIBDIR
#   install_test.sh cmake-consumer WORK CMAKE GENERATOR SOURCE_DIR INSTANCE COMPILER BUILD_TYPE CXX_FLAGS LINKER_FLAGS
#   install_test.sh pkg-config     WORK SOURCE_DIR LIBDIR COMPILER CXX_FLAGS LINKER_FLAGS
# WORK/prefix is the install prefix. Exit status 77: pkg-config is missing.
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
  for name in core exact readers quality generator; do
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
  source=$1 libdir=$2 compiler=$3 cxx_flags=$4 linker_flags=$5
  if ! command -v pkg-config >/dev/null; then
    echo "pkg-config is not installed (scripts/setup build installs pkgconf)" >&2
    exit 77
  fi
  flags=$(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags --libs mospp)
  # shellcheck disable=SC2086
  "$compiler" $cxx_flags -std=c++20 -o "$work/pkg_config_main" "$source/tests/install/pkg_config_main.cpp" \
    $flags $linker_flags
  test "$("$work/pkg_config_main")" = "$(printf '2,2\n5,0')"
  ;;
*)
  echo "install_test.sh: unknown step '$step'" >&2
  exit 2
  ;;
esac
