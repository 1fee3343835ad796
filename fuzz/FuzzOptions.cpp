// The runtime's __tls_get_addr interceptor takes some thread-local blocks for
// another layout, and the leak check's tracer dies at exit on the wild
// addresses it reads there: a target run on its own must not end that way.
extern "C" const char *__asan_default_options() { return "intercept_tls_get_addr=0"; }
