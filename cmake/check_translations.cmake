# SPDX-License-Identifier: GPL-2.0-or-later
cmake_minimum_required(VERSION 3.20)
# Gathers the translatable texts of the window's sources into the catalogues.
#   -DLUPDATE=tool -DSOURCES=a.cpp|b.cpp -DTS_FILES=x_de.ts|x_en.ts
#   -DUPDATE=ON: update the catalogues themselves (new texts arrive unfinished, to be translated).
#   otherwise -DWORK=dir -DSTAMP=file: update copies in WORK and fail, naming each text, when a
#   catalogue lacks a translation; touch STAMP when both are complete.
string(REPLACE "|" ";" sources "${SOURCES}")
string(REPLACE "|" ";" catalogues "${TS_FILES}")
# The core marks its texts with TRANSLATABLE(context, text), a no-op without the toolkit; the
# window names the entries its objects keep with Ui(context, text).
set(options -silent -locations none -no-obsolete -tr-function-alias
            QT_TRANSLATE_NOOP+=TRANSLATABLE,QT_TRANSLATE_NOOP+=Ui)

if(UPDATE)
  execute_process(COMMAND ${LUPDATE} ${options} ${sources} -ts ${catalogues} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${rc})")
  endif()
  return()
endif()

# A window text given as a literal, not through tr, Ui or Untranslated, is in no catalogue and
# would show in the source's language whatever the user chose. The check reads the first argument
# of the calls that show text (lines joined, so a call the formatter broke is seen whole).
set(shows "setText|setTitle|setWindowTitle|setToolTip|setStatusTip|setPlaceholderText|addAction|"
          "addMenu|addButton|addRow|ShowError|ShowNotice|Status|new QLabel|new QAction|new QMenu|"
          "new QPushButton|new QCheckBox|QMessageBox::[A-Za-z]+ *,")
string(REPLACE ";" "" shows "${shows}")
# The literal ends the argument (a kind such as ShowError("midi", …) is no text).
set(literal "(QStringLiteral|QString::fromUtf8|QString::fromStdString|QLatin1String|std::string)? *\\(? *\"[^\"]*[A-Za-z][^\"]*\" *[)+]")
set(bare)
foreach(source ${sources})
  if(NOT source MATCHES "/src/window/")
    continue()
  endif()
  file(READ ${source} text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\n[ \t]*" " " text "${text}")
  string(REGEX MATCHALL "[^A-Za-z0-9_](${shows}) *\\(? *${literal}" hits "${text}")
  get_filename_component(name ${source} NAME)
  foreach(hit ${hits})
    list(APPEND bare "  ${name}: ${hit}")
  endforeach()
endforeach()
if(bare)
  list(JOIN bare "\n" listed)
  message(FATAL_ERROR "These window texts bypass the catalogues (use tr, Ui, or Untranslated for "
                      "a text that is the same in every language):\n${listed}")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(copies)
foreach(catalogue ${catalogues})
  get_filename_component(name ${catalogue} NAME)
  file(COPY_FILE ${catalogue} ${WORK}/${name})
  list(APPEND copies ${WORK}/${name})
endforeach()
execute_process(COMMAND ${LUPDATE} ${options} ${sources} -ts ${copies} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${rc}):\n${out}")
endif()

set(missing)
foreach(copy ${copies})
  get_filename_component(name ${copy} NAME)
  file(STRINGS ${copy} lines ENCODING UTF-8)
  set(context "")
  set(source "")
  foreach(line IN LISTS lines)
    if(line MATCHES "<name>(.*)</name>")
      set(context "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<source>(.*)")
      set(source "${CMAKE_MATCH_1}")
      string(REPLACE "</source>" "" source "${source}")
    elseif(line MATCHES "<translation type=\"unfinished\"" OR line MATCHES "<translation></translation>")
      list(APPEND missing "  ${name}: ${context}: ${source}")
    endif()
  endforeach()
endforeach()
if(missing)
  list(JOIN missing "\n" listed)
  message(FATAL_ERROR
          "These texts have no translation yet:\n${listed}\n"
          "Run `cmake --build build --target sidpanel_update_translations`, translate the new "
          "entries in src/window/translations/ (Qt Linguist or by hand) and build again.")
endif()
file(TOUCH ${STAMP})
