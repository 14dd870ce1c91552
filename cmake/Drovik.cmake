# Shared compile settings for every target of the project.
add_library(drovik_options INTERFACE)
target_compile_options(drovik_options INTERFACE -Wall -Wextra -Werror -Wno-unused-parameter)
target_include_directories(drovik_options INTERFACE ${PROJECT_SOURCE_DIR})
if(DROVIK_SANITIZE)
  target_compile_options(drovik_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(drovik_options INTERFACE -fsanitize=address,undefined)
endif()

# One static library per folder: every .cpp under DIR (not recursing into tests).
function(drovik_library NAME DIR)
  file(GLOB _sources CONFIGURE_DEPENDS ${DIR}/*.cpp)
  add_library(${NAME} STATIC ${_sources})
  target_link_libraries(${NAME} PUBLIC drovik_options)
endfunction()
