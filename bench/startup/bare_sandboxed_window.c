/* The yardstick for the shell's start-up: a GtkWindow holding one
 * WebKitWebView with the engine's sandbox on, loading the URL given first.
 * The certificates of the PEM file given second are trusted as the shell
 * trusts its extra roots: a load refused for its certificate is let through,
 * and loaded again, when the certificate chains to one of them. */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static GList* roots;

static void quit(GtkWidget* widget, gpointer data) { gtk_main_quit(); }

static gboolean on_tls_error(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate,
                             GTlsCertificateFlags errors, gpointer data) {
  GSocketConnectable* identity = g_network_address_new("localhost", 443);
  gboolean trusted = FALSE;
  for (GList* root = roots; root && !trusted; root = root->next) {
    trusted = g_tls_certificate_verify(certificate, identity, root->data) == 0;
  }
  g_object_unref(identity);
  if (!trusted) return FALSE;
  webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view), certificate,
                                                    "localhost");
  webkit_web_view_load_uri(view, uri);
  return TRUE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 3) return 2;
  roots = g_tls_certificate_list_new_from_file(argv[2], NULL);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 820);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(quit), NULL);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_error), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
