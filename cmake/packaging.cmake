# Everything that makes feedbib an installed tool: the manual page, the shell
# completions, the install rules and the Debian package. Included from the
# top-level CMakeLists.txt; the version everywhere is PROJECT_VERSION.
#
#   cmake --build build                 also writes build/feedbib.1 (man ./build/feedbib.1)
#   cmake --install build [--prefix P]  binary, manual page, completions, copyright, changelog
#   cd build && cpack                   build/feedbib_VERSION_ARCH.deb

include(GNUInstallDirs)

# Installed directories are rwxr-xr-x whatever the umask, as a package wants.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The binary itself is installed by src/driver (install(TARGETS feedbib)).

# Symbols resolved at start-up, so that the whole global offset table can be
# read-only from then on (relro alone, the toolchain's default, covers part).
target_link_options(feedbib PRIVATE LINKER:-z,now)

# A stripped install (cpack, cmake --install --strip) also drops the
# compiler's .comment and .note sections, which no one reads.
install(CODE "set(feedbib_strip \"${CMAKE_STRIP}\")
  set(feedbib_bindir \"${CMAKE_INSTALL_BINDIR}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP AND feedbib_strip)
    execute_process(
      COMMAND "${feedbib_strip}" --remove-section=.comment --remove-section=.note
              "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${feedbib_bindir}/feedbib"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
]])

find_program(FEEDBIB_SCDOC scdoc)
find_program(FEEDBIB_GZIP gzip)
if(NOT FEEDBIB_SCDOC OR NOT FEEDBIB_GZIP)
  message(FATAL_ERROR "scdoc and gzip are needed to write the manual page; "
                      "scripts/install-deps.sh installs them")
endif()

# The manual page: doc/feedbib.1.scd with the version filled in, turned into
# roff by scdoc, and a copy compressed the way Debian wants it (gzip -9n: no
# name, no time stamp, so that the same source gives the same bytes).
set(FEEDBIB_MAN_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/feedbib.1.scd")
configure_file("${PROJECT_SOURCE_DIR}/doc/feedbib.1.scd" "${FEEDBIB_MAN_SOURCE}" @ONLY)
add_custom_command(
  OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/feedbib.1" "${CMAKE_CURRENT_BINARY_DIR}/feedbib.1.gz"
  COMMAND sh -c [["$1" < "$2" > "$3.tmp" && mv "$3.tmp" "$3"]] sh
          "${FEEDBIB_SCDOC}" "${FEEDBIB_MAN_SOURCE}" "${CMAKE_CURRENT_BINARY_DIR}/feedbib.1"
  COMMAND "${FEEDBIB_GZIP}" -9nkf "${CMAKE_CURRENT_BINARY_DIR}/feedbib.1"
  DEPENDS "${FEEDBIB_MAN_SOURCE}"
  COMMENT "Writing the manual page feedbib.1"
  VERBATIM)

# The Debian changelog, compressed the same way.
set(FEEDBIB_CHANGELOG "${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog")
add_custom_command(
  OUTPUT "${FEEDBIB_CHANGELOG}.gz"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/packaging/debian/changelog" "${FEEDBIB_CHANGELOG}"
  COMMAND "${FEEDBIB_GZIP}" -9nf "${FEEDBIB_CHANGELOG}"
  DEPENDS "${PROJECT_SOURCE_DIR}/packaging/debian/changelog"
  COMMENT "Compressing the changelog"
  VERBATIM)

add_custom_target(feedbib_docs ALL
  DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/feedbib.1" "${CMAKE_CURRENT_BINARY_DIR}/feedbib.1.gz"
          "${FEEDBIB_CHANGELOG}.gz")

install(FILES "${CMAKE_CURRENT_BINARY_DIR}/feedbib.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/copyright" "${FEEDBIB_CHANGELOG}.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/completions/feedbib.bash"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME feedbib)

# zsh reads share/zsh/site-functions under /usr/local and most other prefixes,
# but Debian's zsh does not read /usr/share/zsh/site-functions: there,
# completions of installed packages go to vendor-completions. The choice is
# made at install time, since cpack installs under its own staging prefix
# (which also ends in /usr).
install(CODE "set(feedbib_zsh_completion \"${PROJECT_SOURCE_DIR}/completions/_feedbib\")
  set(feedbib_datadir \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  if(CMAKE_INSTALL_PREFIX MATCHES "(^|/)usr/*$")
    set(feedbib_zsh_dir "${CMAKE_INSTALL_PREFIX}/${feedbib_datadir}/zsh/vendor-completions")
  else()
    set(feedbib_zsh_dir "${CMAKE_INSTALL_PREFIX}/${feedbib_datadir}/zsh/site-functions")
  endif()
  file(INSTALL DESTINATION "${feedbib_zsh_dir}" TYPE FILE FILES "${feedbib_zsh_completion}")
]])

# The Debian package (cpack, or the package target). Its library
# dependencies are computed by dpkg-shlibdeps from the binary.
set(FEEDBIB_PACKAGE_MAINTAINER "feedbib developers <feedbib@example.org>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME feedbib)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${FEEDBIB_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn scholarly feeds into BibTeX, biblatex, CSL JSON or RIS bibliographies")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "feedbib reads scholarly feeds, such as a journal's table of contents, a
PubMed search or an arXiv listing, from URLs, local files or standard
input. With --cite it adds their new articles to the bibliography you keep,
in BibTeX, biblatex, CSL JSON or RIS, under keys that do not clash, without
the entries the file already holds and without ever leaving it half
written; --enrich completes each entry from the DOI registries. It reads
RSS 2.0, RSS 1.0, RSS 0.90 and Atom feeds, loads many at once, and asks
servers only for what changed. Without --cite it writes one draft BibTeX
entry per RSS item, with the item's own elements as fields.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION tex)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every https feed is checked against the system's certificate authorities.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ca-certificates)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
