# The story vocabulary's one data file (data/studio/story-vocab.toml),
# compiled in as a text; editing it configures again.
set(MORVEK_STORY_VOCAB_FILE ${CMAKE_SOURCE_DIR}/data/studio/story-vocab.toml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MORVEK_STORY_VOCAB_FILE})
file(READ ${MORVEK_STORY_VOCAB_FILE} MORVEK_STORY_VOCAB)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/story_vocab_text.hpp
  CONTENT "// Made at configure time from data/studio/story-vocab.toml.\n#pragma once\n\n#include <string_view>\n\nnamespace studio::story {\ninline constexpr std::string_view VOCAB_TEXT = R\"vocab(@MORVEK_STORY_VOCAB@)vocab\";\n}\n"
  @ONLY)
