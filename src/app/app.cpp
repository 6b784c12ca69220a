// Main window, run loop and project files.
