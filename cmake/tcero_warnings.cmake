# Warnings and common flags live on one interface target that every target links (the main build
# and the fuzzing build both include this file).
add_library(tcero_warnings INTERFACE)
target_compile_options(tcero_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual)
target_compile_definitions(tcero_warnings INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_KEYWORDS QT_NO_FOREACH
  TCERO_VERSION="${PROJECT_VERSION}")
