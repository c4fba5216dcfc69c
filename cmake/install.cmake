# Where an installed copy keeps what is the machine's: the local machine's
# registry hive, written by root (the package's maintainer scripts, the IT
# helper's commands) and read by every user. The programs, the maintainer
# scripts and the package check take it from here.
set(VALTO_MACHINE_REGISTRY_DIR "/var/lib/valto/registry" CACHE PATH
    "Folder of the local machine's registry hive")
