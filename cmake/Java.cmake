# The JDK the Java shell is compiled with and the JVM the JNI tests run.
# The JDK is the one `javac` on PATH belongs to.
find_program(CORVEL_JAVAC javac REQUIRED)
get_filename_component(_corvel_javac_real "${CORVEL_JAVAC}" REALPATH)
get_filename_component(_corvel_jdk_bin "${_corvel_javac_real}" DIRECTORY)
get_filename_component(JAVA_HOME "${_corvel_jdk_bin}" DIRECTORY)
set(ENV{JAVA_HOME} "${JAVA_HOME}")
find_package(Java 17 REQUIRED COMPONENTS Development Runtime)
find_package(JNI REQUIRED COMPONENTS JVM)

# Compiled shell classes and the native headers javac generates from them.
set(CORVEL_JAVA_CLASSES ${CMAKE_BINARY_DIR}/java/classes)
set(CORVEL_JNI_HEADERS ${CMAKE_BINARY_DIR}/java/jni-headers)
set(CORVEL_JAVA_FALLBACK_CLASSES ${CMAKE_BINARY_DIR}/java/fallback-classes)
set(CORVEL_JAVA_HARNESS_CLASSES ${CMAKE_BINARY_DIR}/java/harness-classes)
set(CORVEL_JAVA_PROBE_CLASSES ${CMAKE_BINARY_DIR}/java/probe-classes)
