# The terminal backend: its pure translation tables (input decoding, attributes, glyph
# stand-ins) in their own library for the unit tests and fuzzers, and the ncursesw backend.
add_library(twtermtables STATIC termkeys.cpp termattr.cpp)
target_link_libraries(twtermtables PUBLIC twpc)
target_include_directories(twtermtables PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

set(CURSES_NEED_WIDE TRUE)
set(CURSES_NEED_NCURSES TRUE)
find_package(Curses REQUIRED)

add_library(twterm STATIC pc_term.cpp)
target_include_directories(twterm PRIVATE ${CURSES_INCLUDE_DIRS})
target_compile_options(twterm PRIVATE ${CURSES_CFLAGS})
target_link_libraries(twterm PUBLIC twtermtables ${CURSES_LIBRARIES})
