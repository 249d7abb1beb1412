# qlx_embed_resources(TARGET FOLDER)
# Embeds every picture, RTF document and packed binary table (.bin) below FOLDER into TARGET at build time:
# FOLDER/<type>/<NAME>.<ext> becomes the resource NAME of type <TYPE> (upper case), found with FindResource.
set(QLX_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesScript.cmake)
function(qlx_embed_resources TARGET FOLDER)
  file(GLOB_RECURSE FILES CONFIGURE_DEPENDS ${FOLDER}/*.png ${FOLDER}/*.jpg ${FOLDER}/*.jpeg ${FOLDER}/*.bmp
    ${FOLDER}/*.rtf ${FOLDER}/*.bin)
  set(OUTPUT ${PROJECT_BINARY_DIR}/generated/EmbeddedResources.cpp)
  add_custom_command(OUTPUT ${OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${FOLDER} -DOUTPUT=${OUTPUT} -P ${QLX_EMBED_SCRIPT}
    DEPENDS ${FILES} ${QLX_EMBED_SCRIPT}
    COMMENT "Embedding program resources")
  target_sources(${TARGET} PRIVATE ${OUTPUT})
endfunction()
