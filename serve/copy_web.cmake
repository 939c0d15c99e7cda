# Copies the page and the screensets into the build tree's web folder, where
# `fabrica serve` finds them ($FABRICA_HOME/web). Either may not exist yet.
file(MAKE_DIRECTORY ${OUT}/page ${OUT}/screens)
if(EXISTS ${SOURCE}/serve/page)
  file(COPY ${SOURCE}/serve/page/ DESTINATION ${OUT}/page)
endif()
if(EXISTS ${SOURCE}/screens)
  file(COPY ${SOURCE}/screens/ DESTINATION ${OUT}/screens)
endif()
