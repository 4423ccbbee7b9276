target_link_libraries(quorrel-levels PRIVATE quorrel::puzzle quorrel::board)
