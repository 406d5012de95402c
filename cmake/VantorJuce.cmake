# The JUCE modules are compiled once, into one static library that every
# project library, test, benchmark and the plug-in link.

pkg_check_modules(VANTOR_AUDIO_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)

add_library(vantor_juce STATIC)

target_link_libraries(vantor_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_opengl
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_dsp
        juce::juce_recommended_config_flags
    PUBLIC
        PkgConfig::VANTOR_AUDIO_CODECS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS) # system libpng/libjpeg of the de-bundled image loaders

target_compile_definitions(vantor_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STANDALONE_APPLICATION=0
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# The on-screen keyboards come from the framework's audio utilities, which need its audio device
# module. Both are compiled once into a library of their own, so the users of vantor_juce keep
# their definitions. The plug-in opens no audio or MIDI device: ALSA and JACK stay out.
get_target_property(vantor_juce_utils_dir juce::juce_audio_utils INTERFACE_JUCE_MODULE_PATH)
add_library(vantor_juce_audio_utils STATIC
    "${vantor_juce_utils_dir}/juce_audio_devices/juce_audio_devices.cpp"
    "${vantor_juce_utils_dir}/juce_audio_utils/juce_audio_utils.cpp")
target_link_libraries(vantor_juce_audio_utils PUBLIC vantor_juce)
target_compile_definitions(vantor_juce_audio_utils PUBLIC JUCE_ALSA=0 JUCE_JACK=0)
set_target_properties(vantor_juce_audio_utils PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# The headless test host loads VST3 and VST2 modules through JUCE's hosting code. Only the one
# translation unit that holds it is built with hosting on, so the definitions stay out of every
# other user; the host tool and the plug-in's format wrappers set them for themselves.
set(VANTOR_PLUGIN_HOSTING_DEFINITIONS JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_VST=1)
get_target_property(vantor_juce_processors_dir juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
# VST2 comes from Debian's fst-dev headers through our own corrected entry headers.
set(VANTOR_VST2_SDK_DIR "${CMAKE_CURRENT_LIST_DIR}/vst2")
set_source_files_properties("${vantor_juce_processors_dir}/juce_audio_processors/juce_audio_processors.cpp"
    PROPERTIES COMPILE_DEFINITIONS "${VANTOR_PLUGIN_HOSTING_DEFINITIONS}"
               INCLUDE_DIRECTORIES "${VANTOR_VST2_SDK_DIR}")

# Re-export what the modules need of their users: include paths and definitions.
target_include_directories(vantor_juce INTERFACE
    $<TARGET_PROPERTY:vantor_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(vantor_juce INTERFACE
    $<TARGET_PROPERTY:vantor_juce,COMPILE_DEFINITIONS>)

set_target_properties(vantor_juce PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# Web requests (the download manager's client of the maker's web service) need https, which the
# framework's own Linux sockets lack: the core module's one translation unit is built on libcurl.
pkg_check_modules(VANTOR_CURL REQUIRED IMPORTED_TARGET libcurl)
get_target_property(vantor_juce_core_dir juce::juce_core INTERFACE_JUCE_MODULE_PATH)
set_source_files_properties("${vantor_juce_core_dir}/juce_core/juce_core.cpp"
    PROPERTIES COMPILE_OPTIONS "-UJUCE_USE_CURL;-DJUCE_USE_CURL=1")
target_link_libraries(vantor_juce PUBLIC PkgConfig::VANTOR_CURL)
