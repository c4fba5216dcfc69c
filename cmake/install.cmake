# The installed layout. The prefix is /usr (the package's, package/; any
# other for a try), and the installation is one folder below it, as Debian
# keeps a program's private files:
#   <prefix>/lib/valto/bin/   every program: the program folder of each, where
#                             it finds its siblings (the binder's question
#                             browser, the proxy evaluator, ...) as in build/bin
#   <prefix>/lib/valto/lib/   the libraries and in-process servers they load
#   <prefix>/bin/             links to the programs started by name
#   <prefix>/share/           desktop entries, file types, icons
# Programs find the libraries through their run path $ORIGIN/../lib, the
# libraries each other through $ORIGIN, wherever the prefix is.
set(VALTO_INSTALL_DIR "lib/valto")
set(VALTO_INSTALL_BIN "${VALTO_INSTALL_DIR}/bin")
set(VALTO_INSTALL_LIB "${VALTO_INSTALL_DIR}/lib")

# Where an installed copy keeps what is the machine's: the local machine's
# registry hive, written by root (the package's maintainer scripts, the IT
# helper's commands) and read by every user. The programs, the maintainer
# scripts and the package check take it from here.
set(VALTO_MACHINE_REGISTRY_DIR "/var/lib/valto/registry" CACHE PATH
    "Folder of the local machine's registry hive")

# valto_install(<target>): a program into the program folder, a library or
# in-process server beside the others, each with its relative run path.
# valto_version_note() calls it for every deliverable.
function(valto_install target)
  set_property(GLOBAL APPEND PROPERTY VALTO_INSTALLED ${target})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
    install(TARGETS ${target} RUNTIME DESTINATION ${VALTO_INSTALL_BIN})
  elseif(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${target} LIBRARY DESTINATION ${VALTO_INSTALL_LIB})
  else()
    message(FATAL_ERROR "valto_install(${target}): a ${type} is not installed")
  endif()
endfunction()

# valto_theme_icon(<writer> <icon name> [ARGS <arguments...>]): the icon
# pictures that the writer (platform/icon_files.h) makes at build time, run as
# "<writer> [arguments] <folder> <icon name>", installed into the hicolor
# theme. An artwork generator draws its program's icon with the arguments
# "--theme-icon".
function(valto_theme_icon writer name)
  cmake_parse_arguments(I "" "" "ARGS" ${ARGN})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/theme-icons/${name})
  add_custom_command(OUTPUT ${folder}/stamp
    # Qt's offscreen platform; a sanitized build's writer must not fail on
    # the libraries' own leaks.
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:${writer}> ${I_ARGS} ${folder} ${name}
    COMMAND ${CMAKE_COMMAND} -E touch ${folder}/stamp
    DEPENDS ${writer}
    COMMENT "Writing the icon ${name}")
  add_custom_target(${name}-theme-icon ALL DEPENDS ${folder}/stamp)
  set_property(GLOBAL APPEND PROPERTY VALTO_INSTALLED ${name}-theme-icon)
  install(DIRECTORY ${folder}/ DESTINATION share/icons/hicolor PATTERN stamp EXCLUDE)
endfunction()

# valto_program_icon(<program> <icon name>): the program's icon drawn in code
# (program_icon.cpp of the current folder, its MakeProgramIcon()) as a
# library <program>_program_icon for the program, and written at build time
# into the hicolor theme by <program>-icon (icon_main.cpp).
function(valto_program_icon program name)
  add_library(${program}_program_icon STATIC program_icon.cpp)
  target_include_directories(${program}_program_icon PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${program}_program_icon PUBLIC Qt6::Gui)
  add_executable(${program}-icon icon_main.cpp)
  target_link_libraries(${program}-icon PRIVATE ${program}_program_icon platform_gui)
  valto_theme_icon(${program}-icon ${name})
endfunction()

# valto_install_link(<name> <target path below the prefix>): a symbolic link
# <prefix>/<name> to it, relative, so that it holds in any prefix.
function(valto_install_link name target)
  get_filename_component(dir ${name} DIRECTORY)
  file(RELATIVE_PATH relative /${dir} /${target})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${name}\")
    get_filename_component(dir \"\${link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${dir}\")
    file(CREATE_LINK \"${relative}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> ${relative}\")")
endfunction()

# valto_build_only_installed(): the build's "all" made of what is installed
# (VALTO_INSTALLED) and what that needs, every other target (tests,
# benchmarks, fuzz targets, tools) left out of it: the build of an
# installation without tests (BUILD_TESTING off, tools/package.sh). Call it
# once, after every folder was added.
function(valto_build_only_installed)
  get_property(installed GLOBAL PROPERTY VALTO_INSTALLED)
  _valto_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT t IN_LIST installed AND NOT type STREQUAL "INTERFACE_LIBRARY")
      set_property(TARGET ${t} PROPERTY EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()
endfunction()
