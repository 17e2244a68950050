# The Debian package, made by `cpack` in a build folder: the programs, the
# manuals, the sample index and the documents in their FHS places below the
# configured prefix (/usr in the presets). dpkg-shlibdeps works out Depends
# from the shared libraries of the programs; the static browser needs none.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
set(package_dir ${CMAKE_BINARY_DIR}/package)
set(FEHREST_PACKAGE_MAINTAINER "The fehrest authors <fehrest@example.org>"
  CACHE STRING "The Maintainer of the Debian package")

# The copyright file in Debian's machine-readable form, from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${license}")
set(copyright_holder ${CMAKE_MATCH_1})
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" license_terms "${license}")
string(REGEX REPLACE "\n$" "" license_terms "${license_terms}")
string(REGEX REPLACE "\n\n" "\n.\n" license_terms "${license_terms}")
string(REGEX REPLACE "\n" "\n " license_terms " ${license_terms}")
file(WRITE ${package_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${copyright_holder}
License: Expat

License: Expat
${license_terms}
")

# A native package's changelog: the one entry of this version. The date is
# SOURCE_DATE_EPOCH's when it is set, so that the package can be made again
# byte for byte.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${package_dir}/changelog
"${PROJECT_NAME} (${PROJECT_VERSION}) unstable; urgency=medium

  * fehrest ${PROJECT_VERSION}.

 -- ${FEHREST_PACKAGE_MAINTAINER}  ${changelog_date}
")
add_custom_command(OUTPUT ${package_dir}/changelog.gz
  COMMAND ${GZIP} -9nc changelog > changelog.gz
  DEPENDS ${package_dir}/changelog
  WORKING_DIRECTORY ${package_dir})
add_custom_target(fehrest_package_documents ALL DEPENDS ${package_dir}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${package_dir}/copyright ${package_dir}/changelog.gz
  DESTINATION ${doc_dir})

# The static browser is deliberate (see src/CMakeLists.txt), and with it the
# copy of the terminfo library inside it; lintian is told so.
if(FEHREST_STATIC_BROWSER AND NOT FEHREST_SANITIZE AND NOT FEHREST_FUZZ)
  string(REGEX REPLACE "^/" "" browser_path ${CMAKE_INSTALL_FULL_BINDIR}/fehrest)
  file(WRITE ${package_dir}/lintian-overrides
    "# Linked statically on purpose, terminfo library included: it starts without\n"
    "# loading shared libraries.\n"
    "${PROJECT_NAME}: embedded-library ncurses [${browser_path}]\n")
  install(FILES ${package_dir}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PROJECT_NAME})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The fehrest authors")
set(CPACK_PACKAGE_CONTACT ${FEHREST_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse the topical index of a Persian book in the terminal")
set(CPACK_PACKAGE_DESCRIPTION
"fehrest shows the topical index of a book, its main, sub and part titles
and the addresses that point into the book, in a framed 80x25 window of a
UTF-8 terminal. The reader types a Persian word with Latin keys, each letter
shaped as it is typed, jumps to every entry that holds it, collects such
entries with the titles above them into result windows, and prints them.
fehrest-build makes the index files from a UTF-8 source and fehrest-dump
shows them as text. A sample index of Saadi's Golestan is included:
fehrest-sample opens it.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# fehrest-print sets its pages in Nazli, which fontconfig finds by name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-farsiweb)
# Printing to the printer goes through the CUPS client's lp.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
