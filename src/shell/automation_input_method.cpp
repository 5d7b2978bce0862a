// An input method for end-to-end tests only, installed under --automation when the environment
// names QUILLMERE_TEST_INPUT_METHOD: a tiny pinyin-like
// engine that drives WebKit's own composition path, so the tests can compose in the real page the
// way a Chinese input method does. Lower-case letters build the pre-edit text, Space commits the
// word a small table gives for it (or the letters themselves), BackSpace shortens the pre-edit,
// Escape cancels it; every other key passes through untouched.
#include <gdk/gdkkeysyms.h>
#include <webkit2/webkit2.h>

#include <map>
#include <string>

namespace shell {
namespace {

struct AutomationInputMethod {
  WebKitInputMethodContext parent;
  std::string* preedit;
};

struct AutomationInputMethodClass {
  WebKitInputMethodContextClass parent_class;
};

G_DEFINE_TYPE(AutomationInputMethod, automation_input_method, WEBKIT_TYPE_INPUT_METHOD_CONTEXT)

const std::map<std::string, std::string>& words() {
  static const auto* table =
      new std::map<std::string, std::string>{{"ni", "你"},    {"hao", "好"}, {"nihao", "你好"},
                                             {"zhong", "中"}, {"wen", "文"}, {"zhongwen", "中文"}};
  return *table;
}

AutomationInputMethod* self_of(WebKitInputMethodContext* context) {
  return reinterpret_cast<AutomationInputMethod*>(context);
}

void emit(WebKitInputMethodContext* context, const char* signal) {
  g_signal_emit_by_name(context, signal);
}

void finish(WebKitInputMethodContext* context, const std::string* committed) {
  std::string& preedit = *self_of(context)->preedit;
  preedit.clear();
  if (committed) g_signal_emit_by_name(context, "committed", committed->c_str());
  emit(context, "preedit-changed");
  emit(context, "preedit-finished");
}

gboolean filter_key_event(WebKitInputMethodContext* context, GdkEventKey* event) {
  if (event->type != GDK_KEY_PRESS) return FALSE;
  if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)) != 0) return FALSE;
  std::string& preedit = *self_of(context)->preedit;
  const guint key = event->keyval;
  if (key >= GDK_KEY_a && key <= GDK_KEY_z) {
    if (preedit.empty()) emit(context, "preedit-started");
    preedit.push_back(static_cast<char>('a' + (key - GDK_KEY_a)));
    emit(context, "preedit-changed");
    return TRUE;
  }
  if (preedit.empty()) return FALSE;
  if (key == GDK_KEY_space || key == GDK_KEY_Return) {
    const auto found = words().find(preedit);
    const std::string text = found == words().end() ? preedit : found->second;
    finish(context, &text);
    return TRUE;
  }
  if (key == GDK_KEY_BackSpace) {
    preedit.pop_back();
    if (preedit.empty())
      finish(context, nullptr);
    else
      emit(context, "preedit-changed");
    return TRUE;
  }
  if (key == GDK_KEY_Escape) {
    finish(context, nullptr);
    return TRUE;
  }
  return TRUE;  // other keys while composing belong to the engine
}

void get_preedit(WebKitInputMethodContext* context, gchar** text, GList** underlines,
                 guint* cursor_offset) {
  const std::string& preedit = *self_of(context)->preedit;
  if (text) *text = g_strdup(preedit.c_str());
  if (underlines) *underlines = nullptr;
  if (cursor_offset) *cursor_offset = static_cast<guint>(preedit.size());
}

void reset(WebKitInputMethodContext* context) {
  self_of(context)->preedit->clear();
}

void finalize(GObject* object) {
  delete reinterpret_cast<AutomationInputMethod*>(object)->preedit;
  G_OBJECT_CLASS(automation_input_method_parent_class)->finalize(object);
}

void automation_input_method_init(AutomationInputMethod* self) {
  self->preedit = new std::string();
}

void automation_input_method_class_init(AutomationInputMethodClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = finalize;
  auto* im = WEBKIT_INPUT_METHOD_CONTEXT_CLASS(klass);
  im->filter_key_event = filter_key_event;
  im->get_preedit = get_preedit;
  im->reset = reset;
}

}  // namespace

void install_automation_input_method(WebKitWebView* view) {
  WebKitInputMethodContext* context =
      WEBKIT_INPUT_METHOD_CONTEXT(g_object_new(automation_input_method_get_type(), nullptr));
  webkit_web_view_set_input_method_context(view, context);
  g_object_unref(context);
}

}  // namespace shell
