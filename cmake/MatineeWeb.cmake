# The browser edition, built with emscripten (scripts/build-web sets up the libraries and calls this).
# Everything of ours and the libraries' shares wasm's own exceptions; the portable suites run under
# node, one CTest entry per suite, since starting node for each case would cost more than the cases.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "MATINEE_WEB needs the emscripten toolchain (emcmake cmake, or scripts/build-web)")
endif()

add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# libc++ 13 offers coroutines only under std::experimental, which engine/coroutine.hpp picks.
add_compile_options(-Wno-deprecated-experimental-coroutine)

find_program(MATINEE_NODE NAMES node nodejs REQUIRED)
# emcc's output of this emscripten loads its wasm file itself; node's own fetch would get in the way.
set(CMAKE_CROSSCOMPILING_EMULATOR "${MATINEE_NODE};--no-experimental-fetch")

# Test programs run under node and end the process with their status.
function(matinee_web_test_options target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sEXIT_RUNTIME=1)
endfunction()

# The page runs on one thread: the libraries' wish for threads (GoogleTest's package asks for them)
# must not turn on wasm's shared memory, which every object would then need.
if(NOT TARGET Threads::Threads)
  add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
endif()
