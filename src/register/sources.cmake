# SPDX-License-Identifier: GPL-3.0-or-later
# The register library: the data file and print-mark file, Windows-1252, the
# slot codec, the running total and the number forms people type, the configuration file's text and the
# positioned file access they stand on. Qt Core and zlib, no widget: the window,
# fichora-outils, the fuzz targets and the benchmark all build on it.
set(FICHORA_REGISTER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/boundedread.cpp ${CMAKE_CURRENT_LIST_DIR}/boundedread.h
  ${CMAKE_CURRENT_LIST_DIR}/commandwords.cpp ${CMAKE_CURRENT_LIST_DIR}/commandwords.h
  ${CMAKE_CURRENT_LIST_DIR}/configfile.cpp ${CMAKE_CURRENT_LIST_DIR}/configfile.h
  ${CMAKE_CURRENT_LIST_DIR}/constants.h
  ${CMAKE_CURRENT_LIST_DIR}/cp1252.cpp ${CMAKE_CURRENT_LIST_DIR}/cp1252.h
  ${CMAKE_CURRENT_LIST_DIR}/datafiles.cpp ${CMAKE_CURRENT_LIST_DIR}/datafiles.h
  ${CMAKE_CURRENT_LIST_DIR}/emptyrecord.cpp ${CMAKE_CURRENT_LIST_DIR}/emptyrecord.h
  ${CMAKE_CURRENT_LIST_DIR}/fileaccess.cpp ${CMAKE_CURRENT_LIST_DIR}/fileaccess.h
  ${CMAKE_CURRENT_LIST_DIR}/fileerror.cpp ${CMAKE_CURRENT_LIST_DIR}/fileerror.h
  ${CMAKE_CURRENT_LIST_DIR}/history.cpp ${CMAKE_CURRENT_LIST_DIR}/history.h
  ${CMAKE_CURRENT_LIST_DIR}/historyfile.cpp ${CMAKE_CURRENT_LIST_DIR}/historyfile.h
  ${CMAKE_CURRENT_LIST_DIR}/historyformat.cpp ${CMAKE_CURRENT_LIST_DIR}/historyformat.h
  ${CMAKE_CURRENT_LIST_DIR}/journal.cpp ${CMAKE_CURRENT_LIST_DIR}/journal.h
  ${CMAKE_CURRENT_LIST_DIR}/journalfile.cpp ${CMAKE_CURRENT_LIST_DIR}/journalfile.h
  ${CMAKE_CURRENT_LIST_DIR}/legacyjournal.cpp ${CMAKE_CURRENT_LIST_DIR}/legacyjournal.h
  ${CMAKE_CURRENT_LIST_DIR}/numberform.cpp ${CMAKE_CURRENT_LIST_DIR}/numberform.h
  ${CMAKE_CURRENT_LIST_DIR}/photolist.cpp ${CMAKE_CURRENT_LIST_DIR}/photolist.h
  ${CMAKE_CURRENT_LIST_DIR}/printflags.h
  ${CMAKE_CURRENT_LIST_DIR}/recovery.cpp ${CMAKE_CURRENT_LIST_DIR}/recovery.h
  ${CMAKE_CURRENT_LIST_DIR}/systemerror.cpp ${CMAKE_CURRENT_LIST_DIR}/systemerror.h
  ${CMAKE_CURRENT_LIST_DIR}/slotcodec.cpp ${CMAKE_CURRENT_LIST_DIR}/slotcodec.h
  ${CMAKE_CURRENT_LIST_DIR}/total.cpp ${CMAKE_CURRENT_LIST_DIR}/total.h)
