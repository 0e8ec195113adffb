# Proshika converter: Unicode <-> the Proshika 8-bit font encoding, driven by
# the glyph table in data/proshika/table.tsv.
target_sources(varnel_legacy PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/proshika.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proshika_table.cpp)
varnel_embed(varnel_legacy proshika_table ${PROJECT_SOURCE_DIR}/data/proshika/table.tsv)
