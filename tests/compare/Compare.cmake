# One comparison of the Linux and the Windows build, run as a ctest test of the Windows build:
#   cmake -DSTEP=<describe|state|render|grooves|export> -DWORK=<scratch folder>
#         -DEMULATOR=<wine command, '|' between its words>
#         -DNATIVE_PROBE= -DNATIVE_BOOMFORGE= -DNATIVE_MKCONTENT= -DNATIVE_BUNDLE=
#         -DWIN_PROBE= -DWIN_BOOMFORGE= -DWIN_BUNDLE= -P Compare.cmake
# The same command runs natively and under the emulator; their outputs and files must match.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" _emulator "${EMULATOR}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/empty")
# Neither side reads a developer folder or a groove library left anywhere else.
set(ENV{BFORG_DEV_DIR} "")
set(ENV{BOOMFORGE_BUNDLE} "")

# run(<native|windows> <output variable> program args...): runs in WORK, fails the test on a
# non-zero exit; the output has its line ends as on Linux.
function(run side out)
  if(side STREQUAL "windows")
    set(_command ${_emulator} ${ARGN})
  else()
    set(_command ${ARGN})
  endif()
  execute_process(COMMAND ${_command} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE _rc
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  string(REPLACE "\r" "" _out "${_out}")
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${side}: ${ARGN}\nexit ${_rc}\n${_out}${_err}")
  endif()
  set(${out} "${_out}" PARENT_SCOPE)
endfunction()

# run_failing(<output variable> program args...): a Windows command that must fail cleanly
# (exit 1, no crash); the variable gets what it wrote.
function(run_failing out)
  execute_process(COMMAND ${_emulator} ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE _rc
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 1)
    message(FATAL_ERROR "windows: ${ARGN}\nexit ${_rc} where 1 was expected\n${_out}${_err}")
  endif()
  set(${out} "${_out}${_err}" PARENT_SCOPE)
endfunction()

# windows_bundle(<folder>): a Windows bundle of the built module in WORK/<folder>; the path of
# its binaries folder is left in _binaries.
macro(windows_bundle folder)
  set(_binaries "${WORK}/${folder}/Boomforge64.vst3/Contents/x86_64-win")
  file(MAKE_DIRECTORY "${_binaries}")
  file(COPY "${WIN_BUNDLE}/Contents/x86_64-win/Boomforge64.vst3" DESTINATION "${_binaries}")
endmacro()

function(expect_same what a b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${what} differ\n--- Linux:\n${a}\n--- Windows:\n${b}")
  endif()
endfunction()

function(expect_same_file what a b)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${a}" "${b}" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${what}: ${a} and ${b} differ")
  endif()
endfunction()

if(STEP STREQUAL "describe")
  run(native linux ${NATIVE_PROBE} describe "${NATIVE_BUNDLE}")
  run(windows windows ${WIN_PROBE} describe "${WIN_BUNDLE}")
  expect_same("The factory, class and bus descriptions" "${linux}" "${windows}")
  message(STATUS "Identical descriptions:\n${linux}")

elseif(STEP STREQUAL "state")
  # Each side saves a state after the same edits; each loads the other's.
  run(native unused ${NATIVE_PROBE} save-state "${NATIVE_BUNDLE}" linux.state)
  run(windows unused ${WIN_PROBE} save-state "${WIN_BUNDLE}" windows.state)
  expect_same_file("The saved states" "${WORK}/linux.state" "${WORK}/windows.state")
  run(native linux ${NATIVE_PROBE} load-state "${NATIVE_BUNDLE}" linux.state linux-again.state)
  run(windows windowsFromLinux ${WIN_PROBE} load-state "${WIN_BUNDLE}" linux.state
      windows-from-linux.state)
  run(native linuxFromWindows ${NATIVE_PROBE} load-state "${NATIVE_BUNDLE}" windows.state
      linux-from-windows.state)
  expect_same("Parameters of the Linux state" "${linux}" "${windowsFromLinux}")
  expect_same("Parameters of the Windows state" "${linux}" "${linuxFromWindows}")
  expect_same_file("The Linux state saved again on Windows" "${WORK}/linux.state"
                   "${WORK}/windows-from-linux.state")
  expect_same_file("The Windows state saved again on Linux" "${WORK}/windows.state"
                   "${WORK}/linux-from-windows.state")
  message(STATUS "States match byte for byte both ways")

elseif(STEP STREQUAL "render")
  # A small complete kit of our own, one content file for both modules. The kit picks between
  # alternative recordings at random (seeded from the clock): the layers of the alternatives
  # after the first ("...1b.wav") are left out, so that every hit has one sound.
  run(native unused ${NATIVE_MKCONTENT} --synthetic kit)
  file(STRINGS "${WORK}/kit/drumkit.xml" _lines)
  set(_xml "")
  set(_layer "")
  set(_dropped 0)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "<layer>" OR _layer)
      string(APPEND _layer "${_line}\n")
      if(_line MATCHES "</layer>")
        if(_layer MATCHES "[0-9][b-z]\\.wav<")
          math(EXPR _dropped "${_dropped} + 1")
        else()
          string(APPEND _xml "${_layer}")
        endif()
        set(_layer "")
      endif()
    else()
      string(APPEND _xml "${_line}\n")
    endif()
  endforeach()
  if(_dropped EQUAL 0)
    message(FATAL_ERROR "The synthetic kit has no alternative recordings any more: revisit this")
  endif()
  file(WRITE "${WORK}/kit/drumkit.xml" "${_xml}")
  run(native unused ${NATIVE_MKCONTENT} --kit kit -o Boomforge-Content.bfg)
  foreach(_side linux win)
    if(_side STREQUAL "linux")
      set(_from "${NATIVE_BUNDLE}/Contents/x86_64-linux")
      set(_binary Boomforge64.so)
    else()
      set(_from "${WIN_BUNDLE}/Contents/x86_64-win")
      set(_binary Boomforge64.vst3)
    endif()
    get_filename_component(_arch "${_from}" NAME)
    set(_to "${WORK}/${_side}/Boomforge64.vst3/Contents/${_arch}")
    file(MAKE_DIRECTORY "${_to}")
    file(COPY "${_from}/${_binary}" "${WORK}/Boomforge-Content.bfg" DESTINATION "${_to}")
  endforeach()
  run(native unused ${NATIVE_BOOMFORGE} demo-midi demo.mid)
  run(windows unused ${WIN_BOOMFORGE} demo-midi demo-windows.mid)
  expect_same_file("The demo MIDI files" "${WORK}/demo.mid" "${WORK}/demo-windows.mid")
  foreach(_bits 24 32)
    run(native unused ${NATIVE_BOOMFORGE} render demo.mid -o linux-${_bits}.wav --bits ${_bits}
        --bundle linux/Boomforge64.vst3 --quiet)
    run(windows unused ${WIN_BOOMFORGE} render demo.mid -o windows-${_bits}.wav --bits ${_bits}
        --bundle win/Boomforge64.vst3 --quiet)
    run(native result ${NATIVE_PROBE} compare-wav linux-${_bits}.wav windows-${_bits}.wav)
    string(STRIP "${result}" result)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files linux-${_bits}.wav
                            windows-${_bits}.wav WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE _rc)
    if(_rc EQUAL 0)
      set(result "${result} (byte-identical files)")
    endif()
    message(STATUS "${_bits}-bit render: ${result}")
  endforeach()
  # A kit other than the default one, chosen by name (through the project state): the same
  # content file as the only kit in the folder "Kits" of bundles without a default kit. Both
  # sides must play it, and play it as the default kit played.
  foreach(_side linux win)
    if(_side STREQUAL "linux")
      set(_from "${NATIVE_BUNDLE}/Contents/x86_64-linux")
      set(_binary Boomforge64.so)
    else()
      set(_from "${WIN_BUNDLE}/Contents/x86_64-win")
      set(_binary Boomforge64.vst3)
    endif()
    get_filename_component(_arch "${_from}" NAME)
    set(_to "${WORK}/${_side}-kit/Boomforge64.vst3/Contents/${_arch}")
    file(MAKE_DIRECTORY "${_to}/Kits")
    file(COPY "${_from}/${_binary}" DESTINATION "${_to}")
    file(COPY_FILE "${WORK}/Boomforge-Content.bfg" "${_to}/Kits/Other.bfg")
  endforeach()
  run(native listed ${NATIVE_BOOMFORGE} kits --bundle linux-kit/Boomforge64.vst3)
  if(NOT listed MATCHES "Kits/Other\\.bfg\n")
    message(FATAL_ERROR "The Linux bundle does not list its kit Other:\n${listed}")
  endif()
  run(native unused ${NATIVE_BOOMFORGE} render demo.mid -o linux-kit.wav --bits 32
      --bundle linux-kit/Boomforge64.vst3 --kit Other --quiet)
  run(windows unused ${WIN_BOOMFORGE} render demo.mid -o windows-kit.wav --bits 32
      --bundle win-kit/Boomforge64.vst3 --kit Other --quiet)
  expect_same_file("The default kit's and kit Other's Linux renders" "${WORK}/linux-32.wav"
                   "${WORK}/linux-kit.wav")
  run(native result ${NATIVE_PROBE} compare-wav linux-kit.wav windows-kit.wav)
  string(STRIP "${result}" result)
  message(STATUS "32-bit render of kit Other: ${result}")

elseif(STEP STREQUAL "grooves")
  # The library built into each tool, listed whole and for one style.
  run(native linux ${NATIVE_BOOMFORGE} grooves)
  run(windows windows ${WIN_BOOMFORGE} grooves)
  expect_same("The groove listings" "${linux}" "${windows}")
  run(native linux ${NATIVE_BOOMFORGE} grooves 1/2 --depth 4)
  run(windows windows ${WIN_BOOMFORGE} grooves 1/2 --depth 4)
  expect_same("The listings of 1/2" "${linux}" "${windows}")
  string(REGEX MATCH "[^\n]*\n" _first "${linux}")
  message(STATUS "Identical groove listings; 1/2: ${_first}")

elseif(STEP STREQUAL "export")
  set(_exports "1/2/3" "1/2/3/1" "1/1/1:3 --velocity -20 --signature"
               "1/1/1 1/2/3/2 2/1/1 --composition")
  set(_n 0)
  foreach(_export IN LISTS _exports)
    separate_arguments(_args UNIX_COMMAND "${_export}")
    run(native unused ${NATIVE_BOOMFORGE} export ${_args} -o linux-${_n}.mid)
    run(windows unused ${WIN_BOOMFORGE} export ${_args} -o windows-${_n}.mid)
    expect_same_file("Export ${_export}" "${WORK}/linux-${_n}.mid" "${WORK}/windows-${_n}.mid")
    math(EXPR _n "${_n} + 1")
  endforeach()
  message(STATUS "${_n} exports byte-identical")

elseif(STEP STREQUAL "badinput")
  # The Windows tool and module where a user may put them, and without their content.
  run(native unused ${NATIVE_MKCONTENT} --synthetic kit)
  run(native unused ${NATIVE_MKCONTENT} --kit kit -o Boomforge-Content.bfg)
  run(windows unused ${WIN_BOOMFORGE} demo-midi demo.mid)

  # Beyond MAX_PATH, in folders named outside the system code page; the MIDI and WAV files too.
  string(REPEAT "x" 100 _x)
  set(_foreign "Ω 音楽 ü")
  set(_deep "${_foreign}/${_x}/${_x}")
  windows_bundle("${_deep}")
  file(COPY "${WORK}/Boomforge-Content.bfg" DESTINATION "${_binaries}")
  file(COPY_FILE "${WORK}/demo.mid" "${WORK}/${_foreign}/démo Ω.mid")
  run(windows out ${WIN_BOOMFORGE} render "${_foreign}/démo Ω.mid" --quiet
      --bundle "${_deep}/Boomforge64.vst3")
  if(NOT EXISTS "${WORK}/${_foreign}/démo Ω.wav")
    message(FATAL_ERROR "No WAV file beside the MIDI file:\n${out}")
  endif()

  # No content file beside the module, and a pointer file naming a share that is not there.
  windows_bundle(missing)
  run_failing(out ${WIN_BOOMFORGE} render demo.mid -o missing.wav
              --bundle missing/Boomforge64.vst3)
  if(NOT out MATCHES "found no kit: the content file Boomforge-Content.bfg is missing")
    message(FATAL_ERROR "No missing-content message:\n${out}")
  endif()
  windows_bundle(share)
  file(WRITE "${_binaries}/Boomforge-Settings.txt" "\\\\server\\share\\Boomforge\r\n")
  run_failing(out ${WIN_BOOMFORGE} render demo.mid -o share.wav --bundle share/Boomforge64.vst3)
  if(NOT out MATCHES "found no kit")
    message(FATAL_ERROR "No missing-content message for the share:\n${out}")
  endif()
  if(EXISTS "${WORK}/missing.wav" OR EXISTS "${WORK}/share.wav")
    message(FATAL_ERROR "A failed render left a WAV file behind")
  endif()
  message(STATUS "Long and foreign paths render; missing content is reported")

else()
  message(FATAL_ERROR "Compare.cmake: unknown STEP '${STEP}'")
endif()
file(REMOVE_RECURSE "${WORK}")
