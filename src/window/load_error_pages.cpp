/*
 * Supplies the wording and style of the pages the main window shows when the calendar cannot be
 * loaded. load_error_page turns a failure and an address into one page, and load_error_stylesheet
 * holds the CSS. main_window_error_pages bundles the stylesheet path, the CSS and the page
 * function itself, uncalled, so the text is chosen and translated at the time that function is
 * called.
 */
#include "window/load_error_pages.h"

#include "os/translations.h"

namespace quillstone::window {

tab::ErrorPage load_error_page(tab::LoadFailure failure, const std::string& address) {
  using os::translate;
  // TRANSLATORS: the button of the page shown when the calendar cannot be loaded.
  tab::ErrorPage page{"QuillStone", "", "", translate("Try again"), address};
  // There is no default case, so a compiler that checks enum switches can point out a newly added
  // failure. Each case has to set both heading and message.
  switch (failure) {
    case tab::LoadFailure::Offline:
      page.heading = translate("You're offline");
      page.message = translate(
          "This computer isn't connected to the internet. QuillStone will load your calendar as soon as "
          "the connection is back.");
      break;
    // None shares the unreachable wording, so a page built without a specific failure still has a
    // heading and a message.
    case tab::LoadFailure::None:
    case tab::LoadFailure::Unreachable:
      page.heading = translate("QuillStone can't be reached right now");
      page.message = translate(
          "The QuillStone service didn't answer. Your calendar will load as soon as it does; "
          "you can also try again yourself.");
      break;
    case tab::LoadFailure::Insecure:
      // No way around a certificate problem is offered: the page may not be who it claims to be.
      page.heading = translate("The connection to QuillStone isn't secure");
      page.message = translate(
          "QuillStone's certificate could not be verified, so your calendar was not loaded: "
          "someone on this network could be trying to read or change what you send. "
          "Check the computer's date and time, or try another network.");
      break;
    // The only case that replaces the button label; the others keep "Try again" from the
    // initialiser.
    case tab::LoadFailure::ContentStopped:
      page.heading = translate("QuillStone stopped working");
      page.message = translate("The calendar stopped unexpectedly twice in a short time.");
      // TRANSLATORS: the button that loads the calendar again after it stopped working.
      page.action_label = translate("Reload");
      break;
  }
  return page;
}

// The string is built on the first call and kept until the program ends, so the returned reference
// stays valid. The colour variables are defined only under html.light and html.dark, so the page's
// html element needs one of those classes for them to resolve.
const std::string& load_error_stylesheet() {
  static const std::string style =
      R"CSS(:root { font-family: "Cantarell", "Noto Sans", "DejaVu Sans", sans-serif; }
html.light { --background: #f6f6fa; --text: #222640; --muted: #5a5f7c; --accent: #3442a0; --on-accent: #ffffff; }
html.dark { --background: #222640; --text: #ececf4; --muted: #aab0c8; --accent: #5c6edc; --on-accent: #ffffff; }
html, body { margin: 0; height: 100%; background: var(--background); color: var(--text); }
body { display: flex; align-items: center; justify-content: center; }
main { max-width: 32rem; padding: 2rem; text-align: center; }
main::before { content: ""; display: block; width: 3rem; height: 0.35rem; margin: 0 auto 1.5rem;
  border-radius: 0.2rem; background: #ce5454; }
h1 { font-size: 1.6rem; font-weight: 600; margin: 0 0 0.75rem; }
p { font-size: 1rem; line-height: 1.5; color: var(--muted); margin: 0 0 1.5rem; }
a.action { display: inline-block; padding: 0.6rem 1.4rem; border-radius: 0.4rem; background: var(--accent);
  color: var(--on-accent); font-weight: 600; text-decoration: none; }
a.action:hover, a.action:focus { filter: brightness(1.1); outline: 2px solid var(--accent); outline-offset: 2px; }
)CSS";
  return style;
}

tab::ErrorPages main_window_error_pages() {
  return tab::ErrorPages{LOAD_ERROR_STYLESHEET_PATH, load_error_stylesheet(), load_error_page};
}

}  // namespace quillstone::window
