# quorrel-levels render: the pictures are read back for pixel checks; the outline's edge finder
# is the board's.
target_sources(tools_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/render_test.cpp)
target_link_libraries(tools_tests PRIVATE quorrel::engine quorrel::board quorrel::test_picture)
