# Writes OUTPUT, a C++ source holding each compiled catalogue in MO_FILES
# (named LANGUAGE.mo) as bytes, for the Windows command line.
#   cmake -DOUTPUT=... -DMO_FILES="a.mo;b.mo" -P embed.cmake
set(text "// Generated from po/*.po by po/embed.cmake.\n#include \"app/cli/embedded_catalogues.h\"\n\nnamespace vellisk::cli {\nnamespace {\n")
set(entries "")
foreach(mo IN LISTS MO_FILES)
  get_filename_component(language ${mo} NAME_WE)
  file(READ ${mo} hex HEX)
  file(SIZE ${mo} size)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND text "const char k_${language}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${language}\", {k_${language}, ${size}}},\n")
endforeach()
list(LENGTH MO_FILES count)
string(APPEND text "}  // namespace\n\nconst EmbeddedCatalogue kEmbeddedCatalogues[] = {\n${entries}};\nconst std::size_t kEmbeddedCatalogueCount = ${count};\n\n}  // namespace vellisk::cli\n")
file(WRITE ${OUTPUT} "${text}")
