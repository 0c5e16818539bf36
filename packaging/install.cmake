# SPDX-License-Identifier: GPL-3.0-or-later
# Installation in the XDG places, and a Debian package built by CPack:
#   cmake --install build          (or: cd build && cpack -G DEB)
include(GNUInstallDirs)

install(TARGETS fichora fichora-outils RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/fichora-bureau.in ${CMAKE_CURRENT_BINARY_DIR}/fichora-bureau @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/fichora-bureau DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS fichora-avertir RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/fichora)
# Installed under the application's id, which the window also announces and
# the AppStream metadata names as its launchable.
set(FICHORA_APP_ID org.fichora.Fichora)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/fichora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${FICHORA_APP_ID}.desktop)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${FICHORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/fichora.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
if(EXISTS ${PROJECT_SOURCE_DIR}/resources/fichora-256.png)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/fichora-256.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME fichora.png)
endif()
# The example registers (the folders of examples/ that hold a configuration),
# for the user to copy, with their first records: without the backups that
# running them may leave behind.
file(GLOB FICHORA_EXAMPLE_CONFIGS ${PROJECT_SOURCE_DIR}/examples/*/VORNIKEL.CFG)
foreach(config ${FICHORA_EXAMPLE_CONFIGS})
  get_filename_component(example ${config} DIRECTORY)
  install(DIRECTORY ${example} DESTINATION ${CMAKE_INSTALL_DATADIR}/fichora/exemples
          PATTERN SAUVEGARDES EXCLUDE)
endforeach()

# What Debian asks of every package: the copyright file, the changelog and the
# manual pages, the last two compressed with gzip -9n so that the package
# builds byte for byte the same. The package is native (its version has no
# Debian revision), so its changelog is changelog.gz, and its top entry must
# name the version being built.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog FICHORA_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT FICHORA_CHANGELOG_TOP MATCHES "^fichora \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog must start with an entry for version ${PROJECT_VERSION}")
endif()
set(FICHORA_GZIPPED)
function(fichora_gzip source name)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name}
    COMMAND gzip -9nf ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name}
    DEPENDS ${source} VERBATIM)
  set(FICHORA_GZIPPED ${FICHORA_GZIPPED} ${output} PARENT_SCOPE)
endfunction()
fichora_gzip(${CMAKE_CURRENT_LIST_DIR}/changelog changelog)
foreach(page fichora fichora-outils fichora-bureau)
  fichora_gzip(${CMAKE_CURRENT_LIST_DIR}/man/${page}.1 ${page}.1)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(fichora_gzipped ALL DEPENDS ${FICHORA_GZIPPED})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/gzipped/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/fichora)

set(FICHORA_MAINTAINER "Mainteneurs de Fichora <fichora@example.org>" CACHE STRING
    "Maintainer named in the Debian package")
set(CPACK_PACKAGE_NAME fichora)
set(CPACK_PACKAGE_VENDOR Fichora)
set(CPACK_PACKAGE_CONTACT ${FICHORA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FICHORA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "registre de 400 fiches avec photos, dans une seule fenêtre")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Fichora tient un petit registre de 400 fiches (inventaire, collection,
carnet d'adresses...) : dix champs de texte par fiche, des photos, une
marque d'impression et le total quantité × prix. Un fichier de
configuration de 24 lignes nomme chaque champ et chaque bouton.
Le paquet contient aussi fichora-outils, qui exporte un registre en CSV,
le vérifie, le sauvegarde et en fait un catalogue PDF avec photos.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://fichora.org/)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt libraries come from dpkg-shlibdeps; what it cannot see is named here:
# the fonts that stand in for those of the window, the printed page and the
# catalogue, xdg-open, which starts the editor of the configuration file and
# the PDF viewer on the catalogue, and Qt's own translations, which put Qt's
# dialogs (the Open dialog of "...", the print dialog) in French. The
# catalogue's amounts group thousands with a narrow no-break space, which
# Liberation 1.x lacks: DejaVu stands in for it. Qt's image plugins add WebP
# and TIFF photos: recommended, not needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, xdg-utils, qt6-translations-l10n, libarchive13")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
set(CPACK_GENERATOR DEB)
include(CPack)
