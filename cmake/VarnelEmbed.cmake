# varnel_embed(TARGET NAME FILE): compiles the bytes of FILE into TARGET as
#   namespace varnel::embedded { std::string_view NAME(); }
# Data keeps one home under data/; the code never carries a second copy.
set(VARNEL_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake)

function(varnel_embed target name file)
  get_filename_component(abs ${file} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${name}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DNAME=${name} -P ${VARNEL_EMBED_SCRIPT}
    DEPENDS ${abs} ${VARNEL_EMBED_SCRIPT}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
