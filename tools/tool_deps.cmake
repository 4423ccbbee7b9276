target_link_libraries(quorrel-levels PRIVATE quorrel::puzzle quorrel::board)
target_link_libraries(quorrel-levels PRIVATE quorrel::generator)
target_compile_definitions(quorrel-levels PRIVATE QUORREL_VERSION="${PROJECT_VERSION}")
target_sources(quorrel-levels PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/generate_manifest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/generate_progress.cpp)
