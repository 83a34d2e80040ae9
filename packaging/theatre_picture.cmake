# cmake -DMATINEE=... -DCROP=... -DTHEATRE=... -DHOME=... -DOUTPUT=... -P theatre_picture.cmake
# Renders one theatre's picture. A machine that cannot draw off screen still builds: the picture is
# then an empty file, which the program reads as none, and the tile shows the theatre's icon.
file(MAKE_DIRECTORY ${HOME}/config ${HOME}/data ${HOME}/cache)
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_dir})
set(stereo ${HOME}/${THEATRE}-stereo.png)
file(REMOVE ${stereo})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
# Whatever a sanitized build's program leaves behind at exit is no reason to stop the build.
set(ENV{ASAN_OPTIONS} detect_leaks=0)
set(ENV{XDG_CONFIG_HOME} ${HOME}/config)
set(ENV{XDG_DATA_HOME} ${HOME}/data)
set(ENV{XDG_CACHE_HOME} ${HOME}/cache)
execute_process(
  COMMAND ${MATINEE} --sim-media --windowed 1280x360 --scene ${THEATRE} --head 0 0 --lights-up --screenshot-after 1.5 ${stereo}
  RESULT_VARIABLE rendered OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 120)
if(rendered EQUAL 0 AND EXISTS ${stereo})
  execute_process(COMMAND ${CROP} ${stereo} ${OUTPUT} RESULT_VARIABLE cropped)
  if(cropped EQUAL 0)
    return()
  endif()
endif()
message(WARNING "No picture of ${THEATRE} (its tile shows the icon): ${errors}")
file(WRITE ${OUTPUT} "")
