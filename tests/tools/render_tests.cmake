# quorrel-levels render: the pictures are read back with stb_image; the outline's edge finder is
# compiled in directly, as it lives in the tool.
pkg_check_modules(QUORREL_RENDER_TEST_STB REQUIRED IMPORTED_TARGET stb)
target_sources(tools_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/render_test.cpp
                                   ${PROJECT_SOURCE_DIR}/tools/render_outline.cpp)
target_link_libraries(tools_tests PRIVATE quorrel::engine PkgConfig::QUORREL_RENDER_TEST_STB)
