# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The first step of "cmake --install": notes in ORVANE_MADE_DIRS_FILE every
# folder on the way to the install's folders (ORVANE_INSTALL_DIRS, relative
# to the prefix or absolute) that does not exist yet, and so is made by this
# install. cmake/uninstall.cmake removes those folders again once empty.
# A folder noted by an earlier install stays noted.
set(made "")
if(EXISTS "${ORVANE_MADE_DIRS_FILE}")
  file(STRINGS "${ORVANE_MADE_DIRS_FILE}" made)
endif()
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(dir IN LISTS ORVANE_INSTALL_DIRS)
  if(IS_ABSOLUTE "${dir}")
    set(path "$ENV{DESTDIR}${dir}")
  else()
    set(path "${prefix}/${dir}")
  endif()
  cmake_path(NORMAL_PATH path)
  # Up from the folder itself, as far as a folder that exists.
  while(NOT EXISTS "${path}" AND NOT path STREQUAL "/")
    list(APPEND made "${path}")
    cmake_path(GET path PARENT_PATH path)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" text)
file(WRITE "${ORVANE_MADE_DIRS_FILE}" "${text}\n")
