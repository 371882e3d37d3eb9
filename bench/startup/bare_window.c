/* The yardstick for the shell's start-up cost: a GtkWindow holding one
 * WebKitWebView and nothing else, loading the URL given as its argument.
 * The PEM certificate given second is allowed for the URL's host. */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static void quit(GtkWidget* widget, gpointer data) { gtk_main_quit(); }

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 3) return 2;
  WebKitWebContext* context = webkit_web_context_get_default();
  GTlsCertificate* certificate = g_tls_certificate_new_from_file(argv[2], NULL);
  if (certificate) webkit_web_context_allow_tls_certificate_for_host(context, certificate, "localhost");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 820);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
