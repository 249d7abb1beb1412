# qlx_embed_resources(TARGET FOLDER [GENERATED file...])
# Embeds every picture, RTF document, packed binary table (.bin) and help page (.htm) below FOLDER into TARGET at build time:
# FOLDER/<type>/<NAME>.<ext> becomes the resource NAME of type <TYPE> (upper case), found with FindResource.
# GENERATED names files the build makes (<type>/<NAME>.<ext> by the same rule), embedded beside them.
set(QLX_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesScript.cmake)
function(qlx_embed_resources TARGET FOLDER)
  cmake_parse_arguments(EMBED "" "" "GENERATED" ${ARGN})
  file(GLOB_RECURSE FILES CONFIGURE_DEPENDS ${FOLDER}/*.png ${FOLDER}/*.jpg ${FOLDER}/*.jpeg ${FOLDER}/*.bmp
    ${FOLDER}/*.rtf ${FOLDER}/*.bin ${FOLDER}/*.htm)
  set(OUTPUT ${PROJECT_BINARY_DIR}/generated/EmbeddedResources.cpp)
  string(REPLACE ";" "|" GENERATED "${EMBED_GENERATED}")
  add_custom_command(OUTPUT ${OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${FOLDER} -DGENERATED=${GENERATED} -DOUTPUT=${OUTPUT} -P ${QLX_EMBED_SCRIPT}
    DEPENDS ${FILES} ${EMBED_GENERATED} ${QLX_EMBED_SCRIPT}
    COMMENT "Embedding program resources"
    VERBATIM)
  target_sources(${TARGET} PRIVATE ${OUTPUT})
endfunction()
