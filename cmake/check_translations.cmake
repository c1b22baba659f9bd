# SPDX-License-Identifier: GPL-2.0-or-later
cmake_minimum_required(VERSION 3.20)
# Gathers the translatable texts of the window's sources into the catalogues.
#   -DLUPDATE=tool -DSOURCES=a.cpp|b.cpp -DTS_FILES=x_de.ts|x_en.ts
#   -DUPDATE=ON: update the catalogues themselves. New texts arrive unfinished, to be translated;
#   in the English catalogue the contexts whose source is English (ENGLISH_SOURCE_CONTEXTS) get
#   their source as the translation at once, so that only the German needs a hand.
#   otherwise -DWORK=dir -DSTAMP=file: update copies in WORK and fail, naming each text, when a
#   catalogue lacks a translation; touch STAMP when both are complete.
string(REPLACE "|" ";" sources "${SOURCES}")
string(REPLACE "|" ";" catalogues "${TS_FILES}")
# The core's messages and the help are written in English; the window's own texts and the
# panel's captions in German.
set(ENGLISH_SOURCE_CONTEXTS Message Help)
# The core marks its texts with TRANSLATABLE(context, text), a no-op without the toolkit; the
# window names the entries its objects keep with Ui(context, text).
set(options -silent -locations none -no-obsolete -tr-function-alias
            QT_TRANSLATE_NOOP+=TRANSLATABLE,QT_TRANSLATE_NOOP+=Ui)

# The lines of a catalogue, each with its ";" kept apart from CMake's list separator.
function(read_catalogue file out)
  file(READ ${file} text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A catalogue's text as the user reads it, for a message naming it (its ";" still kept apart
# until the list of them is joined).
function(readable text out)
  # The entities' own ";" is kept apart too.
  string(REPLACE "&apos<semicolon>" "'" text "${text}")
  string(REPLACE "&quot<semicolon>" "\"" text "${text}")
  string(REPLACE "&lt<semicolon>" "<" text "${text}")
  string(REPLACE "&gt<semicolon>" ">" text "${text}")
  string(REPLACE "&amp<semicolon>" "&" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Follows a catalogue line by line: given the caller's `line`, keeps `context` and `source` (a
# source may run over several lines, `in_source` meanwhile) those of the entry the line belongs
# to. `followed` is set when the line was one of those. A macro, so that it sets the caller's
# variables.
macro(follow_entry followed)
  set(${followed} ON)
  if(in_source)
    if(line MATCHES "^(.*)</source>")
      string(APPEND source "\n${CMAKE_MATCH_1}")
      set(in_source OFF)
    else()
      string(APPEND source "\n${line}")
    endif()
  elseif(line MATCHES "<name>(.*)</name>")
    set(context "${CMAKE_MATCH_1}")
  elseif(line MATCHES "<source>(.*)</source>")
    set(source "${CMAKE_MATCH_1}")
  elseif(line MATCHES "<source>(.*)")
    set(source "${CMAKE_MATCH_1}")
    set(in_source ON)
  else()
    set(${followed} OFF)
  endif()
endmacro()

if(UPDATE)
  execute_process(COMMAND ${LUPDATE} ${options} ${sources} -ts ${catalogues} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${rc})")
  endif()
  foreach(catalogue ${catalogues})
    if(NOT catalogue MATCHES "_en\\.ts$")
      continue()
    endif()
    read_catalogue(${catalogue} lines)
    set(out)
    set(context "")
    set(source "")
    set(in_source OFF)
    foreach(line IN LISTS lines)
      follow_entry(followed)
      if(NOT followed
         AND line MATCHES "^( *)<translation type=\"unfinished\"></translation>"
         AND context IN_LIST ENGLISH_SOURCE_CONTEXTS)
        set(line "${CMAKE_MATCH_1}<translation>${source}</translation>")
      endif()
      list(APPEND out "${line}")
    endforeach()
    list(JOIN out "\n" text)
    string(REPLACE "<semicolon>" ";" text "${text}")
    file(WRITE ${catalogue} "${text}")
  endforeach()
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
  file(READ ${source} text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\n[ \t]*" " " text "${text}")
  get_filename_component(name ${source} NAME)
  if(source MATCHES "/src/window/")
    string(REGEX MATCHALL "[^A-Za-z0-9_](${shows}) *\\(? *${literal}" hits "${text}")
  else()
    # A core message's wording is looked up in the catalogues: a literal given to Message::Of
    # must be marked TRANSLATABLE("Message", …); one the same in every language is a named
    # constant (as kListWording).
    string(REGEX MATCHALL "Message::Of\\( *\"[^\"]*\"" hits "${text}")
  endif()
  foreach(hit ${hits})
    list(APPEND bare "  ${name}: ${hit}")
  endforeach()
endforeach()
if(bare)
  list(JOIN bare "\n" listed)
  string(REPLACE "<semicolon>" ";" listed "${listed}")
  message(FATAL_ERROR "These texts bypass the catalogues (in the window use tr, Ui, or "
                      "Untranslated for a text that is the same in every language; in the core "
                      "mark a message's wording TRANSLATABLE(\"Message\", ...)):\n${listed}")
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
set(by_hand OFF)
foreach(copy ${copies})
  get_filename_component(name ${copy} NAME)
  set(language "")
  if(name MATCHES "_de\\.ts$")
    set(language "German")
  elseif(name MATCHES "_en\\.ts$")
    set(language "English")
  endif()
  read_catalogue(${copy} lines)
  set(context "")
  set(source "")
  set(in_source OFF)
  foreach(line IN LISTS lines)
    follow_entry(followed)
    if(NOT followed AND (line MATCHES "<translation type=\"unfinished\""
                         OR line MATCHES "<translation></translation>"))
      readable("${source}" shown)
      # A long text (the help) is named by its first line.
      string(REGEX REPLACE "\n.*" " …" shown "${shown}")
      list(APPEND missing "  ${name} has no ${language} text for ${context} \"${shown}\"")
      if(NOT (language STREQUAL "English" AND context IN_LIST ENGLISH_SOURCE_CONTEXTS))
        set(by_hand ON)
      endif()
    endif()
  endforeach()
endforeach()
if(missing)
  list(JOIN missing "\n" listed)
  string(REPLACE "<semicolon>" ";" listed "${listed}")
  if(by_hand)
    set(todo "translate the entries named above in src/window/translations/ (Qt Linguist or by "
             "hand: each <translation type=\"unfinished\">)")
  else()
    set(todo "nothing needs a hand: the English of these is their source")
  endif()
  string(REPLACE ";" "" todo "${todo}")
  list(JOIN ENGLISH_SOURCE_CONTEXTS " and " contexts)
  message(FATAL_ERROR
          "These texts have no translation yet:\n${listed}\n"
          "Run `cmake --build build --target sidpanel_update_translations` (it adds them to both "
          "catalogues and gives the English catalogue its own texts for "
          "${contexts}), then ${todo}, and build again.")
endif()
file(TOUCH ${STAMP})
