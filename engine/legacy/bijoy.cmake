# Unicode <-> Bijoy converter and the Windows-1252 byte helper; the glyph tables
# live in data/bijoy/.
target_sources(varnel_legacy PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bijoy_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bijoy_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bijoy_encode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bijoy_decode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cp1252.cpp)
varnel_embed(varnel_legacy bijoy_conjuncts ${PROJECT_SOURCE_DIR}/data/bijoy/conjuncts.tsv)
varnel_embed(varnel_legacy bijoy_consonants ${PROJECT_SOURCE_DIR}/data/bijoy/consonants.tsv)
varnel_embed(varnel_legacy bijoy_glyphs ${PROJECT_SOURCE_DIR}/data/bijoy/glyphs.tsv)
