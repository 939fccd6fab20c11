# Copies the runtime folders of data/ beside the executables (new or changed
# files only), all but the instruction table's script, which the build lays
# out with its rows appended.
# cmake -DFROM=<data folder> -DTO=<bin folder> -P CopyRuntimeData.cmake
file(COPY ${FROM}/ DESTINATION ${TO} REGEX "/Sys/QZCmdData\\.sql$" EXCLUDE)
