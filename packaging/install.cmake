# Installation in the XDG places, and a Debian package built by CPack:
#   cmake --install build          (or: cd build && cpack -G DEB)
include(GNUInstallDirs)

install(TARGETS fichora fichora-outils RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/fichora-bureau.in ${CMAKE_CURRENT_BINARY_DIR}/fichora-bureau @ONLY)
install(PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/fichora-bureau DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS fichora-avertir RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/fichora)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/fichora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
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
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt libraries come from dpkg-shlibdeps; what it cannot see is named here:
# the fonts that stand in for those of the window, the printed page and the
# catalogue, and xdg-open, which starts the editor of the configuration file
# and the PDF viewer on the catalogue.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, xdg-utils")
set(CPACK_GENERATOR DEB)
include(CPack)
