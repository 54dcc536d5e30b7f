# zel_add_sanitizer_defaults(): in a sanitizer build, every executable below the top folder gets
# the sanitizers' default options (cmake/sanitizer_defaults.cpp). Called once, after every
# subdirectory is added, so that no program can be missed.
function(zel_add_sanitizer_defaults_below dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    zel_add_sanitizer_defaults_below(${subdirectory})
  endforeach()
endfunction()

function(zel_add_sanitizer_defaults)
  if(NOT ZEL_SANITIZER STREQUAL "")
    zel_add_sanitizer_defaults_below(${PROJECT_SOURCE_DIR})
  endif()
endfunction()
