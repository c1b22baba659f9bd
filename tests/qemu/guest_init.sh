#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The guest's init: loads the kernel's parallel port drivers, runs the program the ways a user
# would, and prints what each run said between markers on the console, then powers off.
export PATH=/bin:/sbin:/usr/bin:/usr/sbin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mkdir -p /tmp/player && chown 1000:7 /tmp/player
chmod 1777 /tmp

say() { echo "@@ $*"; }
show() {  # show NAME FILE
  echo "@@ BEGIN $1"
  [ -f "$2" ] && cat "$2"
  echo "@@ END $1"
}

say boot
insmod /mods/parport.ko
insmod /mods/parport_pc.ko io=0x378 irq=none
insmod /mods/ppdev.ko
# A device node the group lp owns, as udev makes it.
i=0
while [ ! -e /dev/parport0 ] && [ $i -lt 50 ]; do i=$((i + 1)); sleep 0.1; done
chgrp lp /dev/parport0
chmod 660 /dev/parport0
show base-addr /proc/sys/dev/parport/parport0/base-addr
say drivers loaded

cp -r /presets /tmp/p && chmod -R a+rwX /tmp/p
run_dir=/tmp/runs
mkdir -p $run_dir && chmod 777 $run_dir

# 1. auto as root finds the port through ppdev and claims it while it runs; released after.
mkfifo /tmp/script
sidpanel --headless --port auto --preset-dir /tmp/p --bus-trace $run_dir/auto.trace \
  < /tmp/script > $run_dir/auto.out 2> $run_dir/auto.err &
pid=$!
exec 3> /tmp/script
echo "get cLPT1.Caption" >&3
i=0
while ! grep -q LPT1 $run_dir/auto.out 2> /dev/null && kill -0 $pid 2> /dev/null && [ $i -lt 600 ]; do i=$((i + 1)); sleep 0.1; done
cat /proc/sys/dev/parport/parport0/devices/active > $run_dir/active-during
printf 'get cLPT1.Enabled\nset sVolume 9\nclick PS2\n' >&3
exec 3>&-
wait $pid
echo $? > $run_dir/auto.status
cat /proc/sys/dev/parport/parport0/devices/active > $run_dir/active-after
for f in out err status trace; do show auto.$f $run_dir/auto.$f; done
show active-during $run_dir/active-during
show active-after $run_dir/active-after

# 2. A user outside the port's group is told the fix, and the run fails.
su nobody -s /bin/sh -c "sidpanel --headless --port ppdev:/dev/parport0 --preset-dir /tmp/p \
  > $run_dir/outside.out 2> $run_dir/outside.err < /dev/null; echo \$? > $run_dir/outside.status"
for f in out err status; do show outside.$f $run_dir/outside.$f; done

# 3. A member of lp drives the named port.
su player -s /bin/sh -c "printf 'get cLPT1.Caption\nset sVolume 3\n' | sidpanel --headless \
  --port ppdev:/dev/parport0 --preset-dir /tmp/p --bus-trace $run_dir/member.trace \
  > $run_dir/member.out 2> $run_dir/member.err; echo \$? > $run_dir/member.status"
for f in out err status trace; do show member.$f $run_dir/member.$f; done

# 4. Direct I/O by a capable copy, run by nobody: the drop keeps the capability it needs.
cp /usr/bin/sidpanel /tmp/sidpanel-cap
if setcap cap_sys_rawio+ep /tmp/sidpanel-cap 2> $run_dir/setcap.err; then
  su nobody -s /bin/sh -c "printf 'get cLPT1.Caption\nset sVolume 5\n' | /tmp/sidpanel-cap \
    --headless --port direct:0x378 --preset-dir /tmp/p --bus-trace $run_dir/direct.trace \
    > $run_dir/direct.out 2> $run_dir/direct.err; echo \$? > $run_dir/direct.status"
  # Without the capability: the message and its fixes.
  su nobody -s /bin/sh -c "/usr/bin/sidpanel --headless --port direct:0x378 --preset-dir /tmp/p \
    > /dev/null 2> $run_dir/nocap.err < /dev/null; echo \$? > $run_dir/nocap.status"
else
  echo "setcap failed" > $run_dir/direct.status
fi
for f in out err status trace; do show direct.$f $run_dir/direct.$f; done
show setcap.err $run_dir/setcap.err
for f in err status; do show nocap.$f $run_dir/nocap.$f; done

# 5. Sharing with the printer driver: while the program holds the port a job waits, and once it
# has ended (the port released) the job prints.
insmod /mods/lp.ko
i=0
while [ ! -e /dev/lp0 ] && [ $i -lt 50 ]; do i=$((i + 1)); sleep 0.1; done
sidpanel --headless --port ppdev:/dev/parport0 --preset-dir /tmp/p --bus-trace $run_dir/shared.trace \
  < /tmp/script > $run_dir/shared.out 2> $run_dir/shared.err &
pid=$!
exec 3> /tmp/script
echo "get cLPT1.Caption" >&3
i=0
while ! grep -q LPT1 $run_dir/shared.out 2> /dev/null && kill -0 $pid 2> /dev/null && [ $i -lt 600 ]; do i=$((i + 1)); sleep 0.1; done
# (Not holding the script's pipe open, or the program would wait for more script.)
(exec 3>&-; echo "printed while shared" > /dev/lp0; echo $? > $run_dir/job.status) &
job=$!
sleep 1
[ -f $run_dir/job.status ] && echo "done before release" > $run_dir/job.early
cat /proc/sys/dev/parport/parport0/devices/active > $run_dir/shared-active
echo "$(cat /proc/$job/wchan 2> /dev/null)" > $run_dir/job.waits
exec 3>&-
wait $pid
echo $? > $run_dir/shared.status
i=0
while [ ! -f $run_dir/job.status ] && [ $i -lt 300 ]; do i=$((i + 1)); sleep 0.1; done
for f in out err status trace; do show shared.$f $run_dir/shared.$f; done
show shared.active $run_dir/shared-active
show job.status $run_dir/job.status
show job.early $run_dir/job.early
show job.waits $run_dir/job.waits

say done
poweroff -f
