# The built-in TrueType faces, embedded from the Debian font packages
# (fonts-paratype, fonts-noto-core, and for the studio's toolkit fonts-hack and
# fonts-material-design-icons-iconfont) into one generated source at build time.
set(MORVEK_FONT_DIR_PT /usr/share/fonts/truetype/paratype)
set(MORVEK_FONT_DIR_NOTO /usr/share/fonts/truetype/noto)
set(MORVEK_FONT_DIR_HACK /usr/share/fonts/truetype/hack)
set(MORVEK_FONT_DIR_ICONS /usr/share/fonts/truetype/material-design-icons-iconfont)
set(MORVEK_FONTS
  PT_SERIF_REGULAR=${MORVEK_FONT_DIR_PT}/PTF55F.ttf
  PT_SERIF_BOLD=${MORVEK_FONT_DIR_PT}/PTF75F.ttf
  TITLE=${MORVEK_FONT_DIR_PT}/PTC75F.ttf
  SUBTITLE=${MORVEK_FONT_DIR_PT}/PTZ55F.ttf
  PT_SANS_REGULAR=${MORVEK_FONT_DIR_PT}/PTS55F.ttf
  PT_SANS_BOLD=${MORVEK_FONT_DIR_PT}/PTS75F.ttf
  NOTO_SANS=${MORVEK_FONT_DIR_NOTO}/NotoSans-Regular.ttf
  NOTO_SANS_DEVANAGARI=${MORVEK_FONT_DIR_NOTO}/NotoSansDevanagari-Regular.ttf
  NOTO_SANS_SYMBOLS=${MORVEK_FONT_DIR_NOTO}/NotoSansSymbols-Regular.ttf
  HACK_REGULAR=${MORVEK_FONT_DIR_HACK}/Hack-Regular.ttf
  MATERIAL_ICONS=${MORVEK_FONT_DIR_ICONS}/MaterialIcons-Regular.ttf)
set(font_files "")
foreach(f IN LISTS MORVEK_FONTS)
  string(REGEX REPLACE "^[^=]*=" "" path ${f})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "font file ${path} is missing (scripts/deps.sh installs the font packages)")
  endif()
  list(APPEND font_files ${path})
endforeach()
add_executable(morvek_embed_fonts ${CMAKE_SOURCE_DIR}/cmake/tools/embed_fonts.cpp)
set(MORVEK_FONTS_CPP ${CMAKE_BINARY_DIR}/generated/font_faces/fonts_data.cpp)
add_custom_command(OUTPUT ${MORVEK_FONTS_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/font_faces
  COMMAND morvek_embed_fonts ${MORVEK_FONTS_CPP} ${MORVEK_FONTS}
  DEPENDS morvek_embed_fonts ${font_files}
  COMMENT "Embedding the built-in fonts" VERBATIM)
