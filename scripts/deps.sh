#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with; only the
# missing ones, with at most one `apt-get update`. Arguments name further
# packages a script needs for itself (scripts/sanitize.sh: the symboliser).
set -euo pipefail

PACKAGES=(
  # toolchain
  g++
  cmake
  ninja-build
  ccache
  pkg-config
  clang
  libclang-rt-14-dev
  clang-format-14
  # tests and benchmarks
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libcpp-httplib-dev
  libtomlplusplus-dev
  libglm-dev
  glslang-tools
  python3
  # libraries
  libopencv-imgproc-dev
  libopencv-dnn-dev
  nlohmann-json3-dev
  zlib1g-dev
  libbz2-dev
  libpng-dev
  libwebp-dev
  libstb-dev
  libarchive-dev
  liblz4-dev
  libvorbis-dev
  libsndfile1-dev
  libssl-dev
  libsdl2-dev
  libx11-dev
  libcurl4-openssl-dev
  libsqlite3-dev
  libzstd-dev
  libgles-dev
  libegl-dev
  libfreetype-dev
  libharfbuzz-dev
  libimgui-dev
  fonts-paratype
  fonts-noto-core
  fonts-hack
  fonts-material-design-icons-iconfont
  libgl1-mesa-dri
  # the trailer's video encoder
  ffmpeg
  # tools the tests cross-check against
  python3-onnx
  python3-pil
  pngcheck
  webp
  libicu-dev
  bzip2
  zstd
  lz4
  zip
  p7zip-full
  libarchive-tools
  unzip
  xvfb
  xauth
  xdotool
  unicode-data
  alsa-utils
  sound-theme-freedesktop
  vorbis-tools
  netpbm
  imagemagick
  openssl
  ca-certificates
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "deps: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
