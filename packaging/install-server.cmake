# Installs the service's systemd unit and settings file for the prefix of this install, which is
# only known now: `cmake --install --prefix P` puts them under P, a package (prefix /usr) into
# /usr/lib/systemd/system and /etc/quorrel. Set by the install(CODE) before: QUORREL_PACKAGING_SOURCE,
# QUORREL_PACKAGING_BINARY, QUORREL_BINDIR, QUORREL_DATADIR, QUORREL_MAX_STARS.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(etc /etc)
else()
  set(etc ${CMAKE_INSTALL_PREFIX}/etc)
endif()
set(QUORREL_SERVER ${CMAKE_INSTALL_PREFIX}/${QUORREL_BINDIR}/quorrel-server)
set(QUORREL_SETTINGS ${etc}/quorrel/quorrel-server.json)
set(QUORREL_SEED ${CMAKE_INSTALL_PREFIX}/${QUORREL_DATADIR}/quorrel-server/seed.json)
# One folder per destination: a package and an install into a prefix may run at the same time.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(made ${QUORREL_PACKAGING_BINARY}/made-for-install/${destination})
configure_file(${QUORREL_PACKAGING_SOURCE}/quorrel-server.service.in ${made}/quorrel-server.service @ONLY)
configure_file(${QUORREL_PACKAGING_SOURCE}/quorrel-server.json.in ${made}/quorrel-server.json @ONLY)
file(INSTALL ${made}/quorrel-server.service DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/system
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL ${made}/quorrel-server.json DESTINATION ${etc}/quorrel
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
