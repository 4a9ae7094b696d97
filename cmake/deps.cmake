# Every outside library comes from a Debian package, found through CMake or pkg-config.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_package(PNG REQUIRED)
find_package(OpenSSL REQUIRED)
# The HTTPS transport (libcurl4-openssl-dev).
find_package(CURL REQUIRED)
find_package(SDL2 REQUIRED)
# The window shell's X error handlers (libx11-dev).
find_package(X11 REQUIRED)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
# WebP promo pictures (libwebp-dev).
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
# The cloud's save packing (libzstd-dev).
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
# The studio's immediate-mode toolkit (libimgui-dev: Dear ImGui 1.86 as a
# static library with its FreeType font builder); only the toolkit group links
# it, with our own renderer and input feed in place of its backends.
pkg_check_modules(IMGUI REQUIRED imgui)
find_library(IMGUI_LIB NAMES libimgui.a imgui PATHS ${IMGUI_LIBRARY_DIRS} REQUIRED)
# Its rectangle packer and TrueType reader come from Debian's stb (libstb-dev),
# whose picture reader also decodes the JPEG and GIF promos.
find_library(IMGUI_STB_LIB NAMES libstb.a stb REQUIRED)
add_library(morvek_imgui INTERFACE)
target_include_directories(morvek_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIRS})
target_link_libraries(morvek_imgui INTERFACE ${IMGUI_LIB} ${IMGUI_STB_LIB} PkgConfig::FREETYPE m)
# stb is header-only; Debian puts it under /usr/include/stb.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(morvek_stb INTERFACE)
target_include_directories(morvek_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
# The depth model's runtime and the card cutting's border following
# (libopencv-dnn-dev, libopencv-imgproc-dev: no CMake or pkg-config file).
find_path(OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(OPENCV_CORE_LIB opencv_core REQUIRED)
find_library(OPENCV_IMGPROC_LIB opencv_imgproc REQUIRED)
find_library(OPENCV_DNN_LIB opencv_dnn REQUIRED)
add_library(morvek_opencv INTERFACE)
target_include_directories(morvek_opencv SYSTEM INTERFACE ${OPENCV_INCLUDE_DIR})
target_link_libraries(morvek_opencv INTERFACE ${OPENCV_DNN_LIB} ${OPENCV_IMGPROC_LIB} ${OPENCV_CORE_LIB})
if(MORVEK_TESTS)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
  pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
  # The network tests' loopback HTTPS server (libcpp-httplib-dev, built with
  # OpenSSL) and its certificates; the download benchmark serves through it.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  set(MORVEK_TEST_LIBS_morvek_services PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
  set(MORVEK_BENCH_LIBS_net_download morvek_test_support_services)
  # The stamp-name rule is checked against ICU's character properties.
  pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET icu-uc)
endif()
