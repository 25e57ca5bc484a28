# Shared build settings for the run and test commands (sourced).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$ROOT"          # a clone in another folder reuses the cache
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_COMPILERCHECK=content
export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime,pch_defines   # pch_defines: the tests' precompiled header
export CCACHE_NOHASHDIR=true           # debug builds too: the build folder's path is not part of the key
JOBS="${JOBS:-$(nproc)}"   # parallel jobs; a shared machine may ask for fewer
