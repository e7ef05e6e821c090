# Warnings for every target of ours; errors when KORVEL_WERROR is on (CI).
function(korvel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(KORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The WebKit libraries link with --export-dynamic, which would export our
# copies of inline library code (std::shared_ptr's, say) for the engine's
# own libraries to bind to: under the sanitizers those copies are
# instrumented and check objects the libraries made without instrumentation.
# Inline functions stay private to the program.
add_compile_options(-fvisibility-inlines-hidden)

if(KORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KORVEL_FUZZ)
  # Coverage for the fuzzer everywhere; the fuzz targets link the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
