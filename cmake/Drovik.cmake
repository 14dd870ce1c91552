# Shared compile settings for every target of the project.
add_library(drovik_options INTERFACE)
target_compile_options(drovik_options INTERFACE -Wall -Wextra -Werror -Wno-unused-parameter)
target_include_directories(drovik_options INTERFACE ${PROJECT_SOURCE_DIR})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 at -O3 reports overlaps inside std::string's operator+ that cannot happen ("..." + std::string);
  # a false warning of that release, and -Werror turns it into a failed build wherever the pattern appears.
  target_compile_options(drovik_options INTERFACE -Wno-restrict)
endif()
if(DROVIK_BUILD_FUZZERS)
  # Every library carries coverage for the fuzzers to steer by, and the sanitizers they run under.
  target_compile_options(drovik_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(drovik_options INTERFACE -fsanitize=address,undefined)
elseif(DROVIK_SANITIZE)
  target_compile_options(drovik_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(drovik_options INTERFACE -fsanitize=address,undefined)
endif()

# One static library per folder: every .cpp directly in DIR. An area with no sources yet gets an
# empty anchor so the targets that link it stay valid.
function(drovik_library NAME DIR)
  file(GLOB _sources CONFIGURE_DEPENDS ${DIR}/*.cpp)
  if(NOT _sources)
    set(_anchor ${CMAKE_CURRENT_BINARY_DIR}/${NAME}_anchor.cpp)
    if(NOT EXISTS ${_anchor})
      file(WRITE ${_anchor} "// No sources in this area yet.\n")
    endif()
    set(_sources ${_anchor})
  endif()
  add_library(${NAME} STATIC ${_sources})
  target_link_libraries(${NAME} PUBLIC drovik_options)
endfunction()

# Executables take every object of our libraries, so classes that register themselves by name are
# kept even when nothing calls them directly. The archives stay on the link line for their usage
# requirements; nothing is pulled from them twice since every symbol is already defined.
function(drovik_link_whole TARGET)
  foreach(_lib ${ARGN})
    target_link_libraries(${TARGET} PRIVATE ${_lib})
    target_sources(${TARGET} PRIVATE $<TARGET_OBJECTS:${_lib}>)
  endforeach()
endfunction()
set(DROVIK_ALL_LIBRARIES drovik_game drovik_platform_core drovik_platform_storage drovik_platform_physics
    drovik_platform_render drovik_platform_audio drovik_platform_input drovik_platform_ui
    drovik_platform_animation)
