// Control library: controls shared by dialogs, the main window and the front panel.
