#include "shell/services/drop.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/path_carriage.h"
#include "shell/guard.h"

namespace shell {

namespace {

// WebKit handles "drag-drop" itself and stops the signal there, and asks for the dragged data
// only once, while the pointer moves. So the URIs are remembered when they arrive and the drop is
// seen through an emission hook, which runs before any handler.
struct DropState {
  WebKitWebView* view;
  ShellHandle shell;
  std::vector<std::string> uris;
  guint signal_id = 0;
  gulong hook_id = 0;
};

void on_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint,
                      gpointer user_data) {
  auto* state = static_cast<DropState*>(user_data);
  guard_entry("drag-data-received", [&] {
    state->uris.clear();
    g_auto(GStrv) uris = gtk_selection_data_get_uris(data);
    for (gchar** uri = uris; uri && *uri; ++uri) state->uris.emplace_back(*uri);
  });
}

gboolean on_drop(GSignalInvocationHint*, guint n_values, const GValue* values, gpointer user_data) {
  auto* state = static_cast<DropState*>(user_data);
  if (n_values == 0 || g_value_get_object(&values[0]) != state->view) return TRUE;
  // A drop that cannot be described is dropped; the window goes on.
  guard_entry("drag-drop", [&] {
    Json paths = Json::array();
    for (const std::string& uri : state->uris) {
      g_autofree gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
      if (path) paths.push_back(platform::carry_path(path));
    }
    state->uris.clear();
    if (!paths.empty()) state->shell.emit_to_page(kFileDropEvent, Json{{"paths", paths}});
  });
  return TRUE;  // keep the hook for the next drop
}

void on_view_destroyed(gpointer user_data, GObject*) {
  auto* state = static_cast<DropState*>(user_data);
  g_signal_remove_emission_hook(state->signal_id, state->hook_id);
  delete state;
}

}  // namespace

void attach_file_drop(WebKitWebView* view, ShellHandle shell) {
  auto* state = new DropState{view, std::move(shell), {}};
  state->signal_id = g_signal_lookup("drag-drop", GTK_TYPE_WIDGET);
  state->hook_id = g_signal_add_emission_hook(state->signal_id, 0, on_drop, state, nullptr);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data_received), state);
  g_object_weak_ref(G_OBJECT(view), on_view_destroyed, state);
}

}  // namespace shell
