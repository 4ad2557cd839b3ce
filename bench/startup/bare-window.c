/* The reference of the start-up benchmark: the least a desktop window with a web view and a
 * text area can be. One GTK window, one WebKitGTK web view (default settings) showing the
 * page given as the first argument, the script of the second argument run at document start.
 * Once the page has loaded, the third argument's script runs as the body of an async function
 * and its result is printed as one JSON line; then the window closes. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <webkit2/webkit2.h>

static char *result_script;

static void on_result(GObject *view, GAsyncResult *result, gpointer data) {
  (void)data;
  GError *error = NULL;
  JSCValue *value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) {
    char *json = jsc_value_to_json(value, 0);
    printf("%s\n", json ? json : "null");
    fflush(stdout);
    g_free(json);
    g_object_unref(value);
  } else {
    fprintf(stderr, "script failed: %s\n", error ? error->message : "no result");
    g_clear_error(&error);
  }
  gtk_main_quit();
}

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)data;
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, result_script, -1, NULL, NULL, NULL, NULL, on_result, NULL);
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: bare-window PAGE.html START-SCRIPT.js RESULT-SCRIPT.js\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  char *page = NULL, *start = NULL;
  if (!g_file_get_contents(argv[1], &page, NULL, NULL) || !g_file_get_contents(argv[2], &start, NULL, NULL) ||
      !g_file_get_contents(argv[3], &result_script, NULL, NULL)) {
    fprintf(stderr, "cannot read the page or a script\n");
    return 2;
  }
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  WebKitUserScript *script = webkit_user_script_new(start, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 720);
  GtkWidget *view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), page, "bare://page/");
  gtk_main();
  return 0;
}
