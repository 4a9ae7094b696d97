# Sourced from the project's root by the scripts that build (build.sh,
# clang-determinism.sh, fuzz.sh): the compiler cache's settings and the one
# way a build folder is configured.

# Relative paths in the cache keys, so another clone of the project, and the
# other build folders beside this one, reuse this machine's ccache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
# On a miss the cache's default ways cost a cold build a fifth more CPU: a
# second preprocessor pass to hash the file, and compressing every object.
# The depend mode takes the compiler's own dependency list instead, and
# objects are kept as they are (a whole build's fit the default 5 GB).
export CCACHE_DEPEND=true
export CCACHE_NOCOMPRESS=true

# configure DIR CMAKE-ARGUMENTS...: configures DIR when the arguments, or
# what CMake reads from the environment on a first configure (the compilers
# and their flags), differ from those it was configured with, which
# DIR/configured-with keeps. Its cache is started afresh then, so a setting
# no longer given is gone too; the objects stay, and only those whose
# command changed are rebuilt.
configure() {
  local dir=$1
  shift
  local want
  want=$(printf '%q\n' "CC=${CC:-}" "CXX=${CXX:-}" "CFLAGS=${CFLAGS:-}" "CXXFLAGS=${CXXFLAGS:-}" \
    "LDFLAGS=${LDFLAGS:-}" "$@")
  if [ -f "$dir/CMakeCache.txt" ] && [ "$(cat "$dir/configured-with" 2>/dev/null)" = "$want" ]; then
    return 0
  fi
  rm -f "$dir/configured-with" "$dir/CMakeCache.txt"
  cmake -S . -B "$dir" "$@" >/dev/null
  printf '%s\n' "$want" >"$dir/configured-with"
}
