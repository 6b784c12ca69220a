// Tells a window test under kwin where kwin shows the windows, with the frames
// it draws around them, how it stacks them (higher is above) and which of them
// demand the user's attention, calling the test back over kwin's bus.
callDBus("org.kestra.WindowTest", "/windows", "", "windows", JSON.stringify(workspace.clientList().map(window => ({
  pid: window.pid,
  caption: window.caption,
  x: window.frameGeometry.x,
  y: window.frameGeometry.y,
  width: window.frameGeometry.width,
  height: window.frameGeometry.height,
  stacking: window.stackingOrder,
  demandsAttention: window.demandsAttention
}))));
