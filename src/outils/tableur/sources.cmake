# SPDX-License-Identifier: GPL-3.0-or-later
# The spreadsheet side of fichora-outils: the CSV form shared by export and
# import, the reader, and the mapping of rows to records. On the register
# library alone, so that the fuzz targets build it as it is.
set(FICHORA_TABLEUR_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cellform.cpp ${CMAKE_CURRENT_LIST_DIR}/cellform.h
  ${CMAKE_CURRENT_LIST_DIR}/csv.cpp ${CMAKE_CURRENT_LIST_DIR}/csv.h
  ${CMAKE_CURRENT_LIST_DIR}/csvreader.cpp ${CMAKE_CURRENT_LIST_DIR}/csvreader.h
  ${CMAKE_CURRENT_LIST_DIR}/recordrows.cpp ${CMAKE_CURRENT_LIST_DIR}/recordrows.h
  ${CMAKE_CURRENT_LIST_DIR}/showntext.cpp ${CMAKE_CURRENT_LIST_DIR}/showntext.h
  ${CMAKE_CURRENT_LIST_DIR}/titles.cpp ${CMAKE_CURRENT_LIST_DIR}/titles.h
  ${CMAKE_CURRENT_LIST_DIR}/../importer/importrows.cpp ${CMAKE_CURRENT_LIST_DIR}/../importer/importrows.h)
