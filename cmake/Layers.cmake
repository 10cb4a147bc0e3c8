# The folders of each library in their one order, bottom to top. A source may
# include headers of its own folder and of the folders below it, never of one
# above: a file that needs a folder above its own belongs higher up, or the
# piece it needs belongs lower down. "." is the library's own top folder
# (AppError, Finding, AppVersion, the numbered and the keyed texts and Phrase
# at the bottom of the core; the window table AppWindows at the top of the UI). The ctest include_order
# (tests/support/CheckIncludeOrder.cmake) holds every source to this order; a
# new folder takes its place here first.
set(MELDWERK_CORE_LAYERS
  .
  text
  io
  localization
  xml
  config
  settings
  workspace
  mapping
  importing
  dbc
  frames
  eds
  reader
  image
  update
  options
  check
  report
  sim
  diff
  monitor
  live
  exports)

# The UI: the shared widgets and the look every window shares at the bottom;
# the shell (the main window, the dialog frame, the prompter) is the base every
# dialog stands on; the frame tables open the DBC and EDS imports; only the window table
# sees every dialog.
set(MELDWERK_UI_LAYERS
  widgets
  shell
  settings
  dbc
  eds
  frames
  mapping
  update
  options
  report
  .)

# The CAN and Modbus adapters: the exported entry of the Modbus plug-in stands
# above the adapters it hands out.
set(MELDWERK_BUS_LAYERS
  .
  plugin)
