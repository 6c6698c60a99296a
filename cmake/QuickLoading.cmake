# vgp_quick_loading(TARGET)
#
# What the dynamic loader does for an image of ours before main(): a run of
# the tool lives about a millisecond and a half, and each shared library it
# loads costs it look-ups on the search path, mappings, page faults and
# relocations. For a shared library or executable TARGET:
#
# - its relative relocations are packed (-z pack-relative-relocs, where the
#   linker has it): the loader walks a bitmap, not one entry per pointer;
# - its installed search path is the one directory its neighbours are in:
#   $ORIGIN for a library (all of ours are in the library directory), the
#   library directory for a program. Each directory on the path costs the
#   loader a probe of its hardware subdirectories and a failed open for
#   every system library it looks up first there.
#
# docs/contributing.md ("Process start-up") says what was measured and what
# was left out.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" VGP_LINKER_PACKS_RELATIVE_RELOCS)

function(vgp_quick_loading target)
  if(VGP_LINKER_PACKS_RELATIVE_RELOCS)
    target_link_options(${target} PRIVATE "LINKER:-z,pack-relative-relocs")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${VGP_BINDIR_TO_LIBDIR}")
  else()
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
endfunction()
