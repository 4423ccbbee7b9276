# quorrel-levels render: the pictures are read back for pixel checks; the outline's edge finder
# is compiled in directly, as it lives in the tool.
target_sources(tools_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/render_test.cpp
                                   ${PROJECT_SOURCE_DIR}/tools/render_outline.cpp)
target_link_libraries(tools_tests PRIVATE quorrel::engine quorrel::test_picture)
